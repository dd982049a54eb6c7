#include <QApplication>
#include <memory>

#include "speech/OpenClipPlayer.h"
#include "window/FirstPaint.h"
#include "window/Form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Brimbel");
  QGuiApplication::setDesktopFileName("org.brimbel.Brimbel");

  const std::unique_ptr<brimbel::ModuleClipPlayer> player = brimbel::OpenClipPlayer();

  brimbel::Form1 form(*player);
  // SDL and the sound libraries it brings load once the window is on screen.
  brimbel::AfterFirstPaint(form, [&player] { player->StartLoading(); });
  form.show();
  return QApplication::exec();
}
