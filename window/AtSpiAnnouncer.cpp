#include "window/Announcer.h"

#include <QAccessibleWidget>
#include <QMainWindow>

namespace brimbel {

// Qt 6.8 hands the reader an announcement as such (AT-SPI's Announcement signal), which Orca 48
// says alone. Qt 6.4 has no announcement: the message is the name of an object of the
// notification role that appears each time, which readers such as Orca read as it appears,
// whatever the toolkit's bridge passes of other events. Orca 43 leaves out the word
// "notification" when it sits in an object of the status-bar role, as here; Orca 48 says it
// wherever the notification sits.
//
// Built with Qt 6.4 but running with Qt 6.8's libraries (Debian 12's package on Debian 13), the
// program cannot name the announcement, which its Qt does not have; there the message becomes
// the description of the window's central widget, around every control that takes the focus.
// Qt 6.8 sends a description's new text with its change, and Orca 48 says the new description of
// the focused object or of any object around it alone, once per change. Not the window's own
// description: Orca 48 takes down the window's and the focused object's descriptions afresh at
// each change of focus, so a message told just before the focus moves, as when an operation is
// picked, would then seem no change.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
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

QWidget* AroundTheControls(QWidget* window) {
  auto* main = qobject_cast<QMainWindow*>(window);
  return main != nullptr && main->centralWidget() != nullptr ? main->centralWidget() : window;
}

}  // namespace
#endif

Announcer::Announcer(QWidget* window, QVersionNumber runningQt)
    : QWidget(window), changesCarryText_(runningQt >= QVersionNumber(6, 8)) {
  setGeometry(0, 0, 0, 0);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  if (changesCarryText_) return;
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(&MakeAnnouncerAccessible);
    return true;
  }();
  notice_ = new QWidget(this);
  notice_->setGeometry(0, 0, 0, 0);
  notice_->hide();
#endif
}

void Announcer::Announce(const QString& message) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(this, message);
  QAccessible::updateAccessibility(&event);
#else
  if (changesCarryText_) {
    // The reader says a description only when it differs from the one before: the same message
    // again gets a space at its end, which no reader says.
    QWidget* around = AroundTheControls(parentWidget());
    around->setAccessibleDescription(
        around->accessibleDescription() == message ? message + QLatin1Char(' ') : message);
    return;
  }
  notice_->hide();
  notice_->setAccessibleName(message);
  notice_->show();
#endif
}

}  // namespace brimbel
