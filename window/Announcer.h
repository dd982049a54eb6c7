#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QVersionNumber>
#include <QWidget>

namespace brimbel {

// Tells a screen reader a short message the moment it matters, wherever the focus is, and shows
// nothing on the screen: it has no size. How depends on the Qt it is built with and the Qt it runs
// with, which may be newer (Announcer.cpp); readers say the message alone, without a role such as
// "notification" before it.
class Announcer : public QWidget {
  Q_OBJECT

 public:
  // `runningQt` is the version of the Qt libraries the program runs with.
  explicit Announcer(QWidget* window, QVersionNumber runningQt = QLibraryInfo::version());

  // The same message twice is told twice.
  void Announce(const QString& message);

  // Whether the running Qt sends a description's new text with its change, as Qt 6.8 and later
  // do, so that a reader can say it; Qt 6.4 sends only the object.
  bool ChangesCarryText() const { return changesCarryText_; }

 private:
  bool changesCarryText_;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  QWidget* notice_ = nullptr;
#endif
};

}  // namespace brimbel
