#pragma once

#include <QString>
#include <QWidget>

namespace brimbel {

// Tells a screen reader a short message the moment it matters, wherever the focus is, and shows
// nothing on the screen. The message is the name of an object of the notification role, which
// appears each time: screen readers such as Orca read a notification as it appears, whatever the
// toolkit's bridge passes of other events. It sits in this object, of the status-bar role, for
// which Orca says the message alone, without "notification" before it. Both have no size.
class Announcer : public QWidget {
  Q_OBJECT

 public:
  explicit Announcer(QWidget* window);

  // The same message twice is told twice.
  void Announce(const QString& message);

 private:
  QWidget* notice_;
};

}  // namespace brimbel
