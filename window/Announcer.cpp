#include "window/Announcer.h"

#include <QAccessibleWidget>

namespace brimbel {

// Qt 6.8 hands the reader an announcement as such (AT-SPI's Announcement signal), which Orca 48
// says alone. Qt 6.4 has no announcement: the message is the name of an object of the
// notification role that appears each time, which readers such as Orca read as it appears,
// whatever the toolkit's bridge passes of other events. Orca 43 leaves out the word
// "notification" when it sits in an object of the status-bar role, as here; Orca 48 says it
// wherever the notification sits.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

Announcer::Announcer(QWidget* window) : QWidget(window) { setGeometry(0, 0, 0, 0); }

void Announcer::Announce(const QString& message) {
  QAccessibleAnnouncementEvent event(this, message);
  QAccessible::updateAccessibility(&event);
}

#else

namespace {

QAccessibleInterface* MakeAnnouncerAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(Announcer::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
  }
  if (object->isWidgetType() && qobject_cast<Announcer*>(object->parent()) != nullptr) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
  }
  return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(&MakeAnnouncerAccessible);
    return true;
  }();
  setGeometry(0, 0, 0, 0);
  notice_ = new QWidget(this);
  notice_->setGeometry(0, 0, 0, 0);
  notice_->hide();
}

void Announcer::Announce(const QString& message) {
  notice_->hide();
  notice_->setAccessibleName(message);
  notice_->show();
}

#endif

}  // namespace brimbel
