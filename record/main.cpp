/*
 * Finds the shipped and the own clip folder and runs the recording window on them; if either is
 * missing it shows an error and returns 1.
 */
#include <QApplication>
#include <QMessageBox>

#include "record/RecordWindow.h"
#include "record/SoundInput.h"
#include "speech/ClipFolder.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The desktop ties the window to its menu entry by this name, as for the drill.
  QApplication::setApplicationName("org.brimbel.Record");
  QApplication::setApplicationDisplayName("Brimbel: record a voice");
  QGuiApplication::setDesktopFileName("org.brimbel.Record");

  const std::optional<std::filesystem::path> shipped = brimbel::ProgramClipFolder();
  const std::optional<std::filesystem::path> own = brimbel::OwnClipFolder();
  if (!shipped || !own) {
    // When both are missing, only the shipped folder is reported.
    QMessageBox::critical(nullptr, "Brimbel: record a voice",
                          !shipped ? "Brimbel's own words were not found beside the program: "
                                     "install Brimbel again."
                                   : "This account has no home folder to keep recordings in.");
    return 1;
  }
  // Takes functions that make the inputs, so the window decides when to call them. Declared after
  // app, it is destroyed first, as Qt needs of widgets.
  brimbel::RecordWindow window(
      *shipped, *own,
      {[] { return brimbel::MakeServerInput(); }, [] { return brimbel::MakeCardInput(); }});
  window.show();
  return QApplication::exec();
}
