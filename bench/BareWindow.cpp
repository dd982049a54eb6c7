// The floor for start-up figures: the least a Qt Widgets program does to show a window.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel label("Brimbel");
  label.resize(637, 352);
  label.show();
  return QApplication::exec();
}
