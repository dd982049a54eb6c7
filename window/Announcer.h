#pragma once

#include <QString>
#include <QWidget>

namespace brimbel {

// Tells a screen reader a short message the moment it matters, wherever the focus is, and shows
// nothing on the screen: it has no size. How depends on what Qt offers (Announcer.cpp); readers
// say the message alone, without a role such as "notification" before it.
class Announcer : public QWidget {
  Q_OBJECT

 public:
  explicit Announcer(QWidget* window);

  // The same message twice is told twice.
  void Announce(const QString& message);

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
 private:
  QWidget* notice_;
#endif
};

}  // namespace brimbel
