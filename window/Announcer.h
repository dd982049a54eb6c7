#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QVersionNumber>
#include <QWidget>

namespace brimbel {

// Tells a screen reader a short message the moment it matters, wherever the focus is, and shows
// nothing on the screen: it has no size. How depends on what the reader listens to: AT-SPI on
// Linux, where it also depends on the Qt the program is built with and the Qt it runs with, which
// may be newer (AtSpiAnnouncer.cpp), and UI Automation on Windows (UiaAnnouncer.cpp). Readers
// say the message alone, without a role such as "notification" before it.
class Announcer : public QWidget {
  Q_OBJECT

 public:
  // `runningQt` is the version of the Qt libraries the program runs with.
  explicit Announcer(QWidget* window, QVersionNumber runningQt = QLibraryInfo::version());

  // The same message twice is told twice.
  void Announce(const QString& message);

  // Whether the running Qt sends a description's new text with its change, so that a reader can
  // say it: through AT-SPI, Qt 6.8 and later do, and Qt 6.4 sends only the object; to UI
  // Automation, Qt sends nothing of a changed description.
  bool ChangesCarryText() const { return changesCarryText_; }

 private:
  bool changesCarryText_;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0) && !defined(Q_OS_WIN)
  QWidget* notice_ = nullptr;
#endif
};

}  // namespace brimbel
