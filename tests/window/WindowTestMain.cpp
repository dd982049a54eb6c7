#include <gtest/gtest.h>

#include <QApplication>

// Real widgets need a QApplication; the offscreen platform lets them run without a display. Qt
// for Windows has none: there they are real windows (under Wine, on the X server of the run).
int main(int argc, char* argv[]) {
#ifndef Q_OS_WIN
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
