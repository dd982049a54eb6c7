#include <QApplication>
#include <memory>

#include "speech/OpenClipPlayer.h"
#include "window/FirstPaint.h"
#include "window/Form1.h"
#include "window/SessionBus.h"
#include "window/WindowSystem.h"

int main(int argc, char* argv[]) {
  brimbel::ChooseWindowSystem();
  brimbel::StartNoSessionBus();
  QApplication app(argc, argv);
  // The desktop ties the window to its menu entry and icon by this name: on X11 Qt makes it the
  // window's class, on Wayland the desktop file name is the app id.
  QApplication::setApplicationName("org.brimbel.Brimbel");
  QApplication::setApplicationDisplayName("Brimbel");
  QGuiApplication::setDesktopFileName("org.brimbel.Brimbel");
  // The menu bar stays in the window, where the fixed layout has room for it. Offering it to a
  // desktop's global menu would also ask the session bus for one before the window shows.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

  // Destroyed after the window closes, it waits at most a quarter of a second for its thread;
  // one held by a sound library is left behind with what it uses, and nothing destroyed when
  // main returns touches it, so the process ends normally and at once.
  const std::unique_ptr<brimbel::ModuleClipPlayer> player = brimbel::OpenClipPlayer();

  brimbel::Form1 form(*player);
  // The sound libraries load once the window is on screen.
  brimbel::AfterFirstPaint(form, [&player] { player->StartLoading(); });
  form.show();
  return QApplication::exec();
}
