#include <QApplication>
#include <memory>

#include "speech/OpenClipPlayer.h"
#include "window/Form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Brimbel");
  QGuiApplication::setDesktopFileName("org.brimbel.Brimbel");

  const std::unique_ptr<brimbel::ClipPlayer> player = brimbel::OpenClipPlayer();

  brimbel::Form1 form(*player);
  form.show();
  return QApplication::exec();
}
