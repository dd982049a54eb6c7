#include "window/Announcer.h"

#include <QAccessible>

namespace brimbel {

// Qt's Windows plugin tells UI Automation nothing of a new description, of a new name but a
// combo box's, or of an object that appears, so neither the answer box's description nor a
// notification object reaches Narrator or NVDA. What Qt 6.4 does pass on is a value change whose
// value is text: it raises that text as a UI Automation notification (UiaRaiseNotificationEvent,
// of kind Other, processed as ImportantMostRecent), which readers speak wherever the focus is.
// It is raised from the window's own element, which readers know as the foreground window's.
// The program ships the Qt it is built with, so the Qt it runs with is that one. Qt 6.8 raises a
// notification for its announcement event instead, and no longer for a text value.
static_assert(QT_VERSION < QT_VERSION_CHECK(6, 8, 0),
              "with Qt 6.8 and later, Windows announces through QAccessibleAnnouncementEvent");

Announcer::Announcer(QWidget* window, QVersionNumber) : QWidget(window), changesCarryText_(false) {
  setGeometry(0, 0, 0, 0);
  // Hidden, it is left out of the tree that readers walk, where it would be an empty element.
  hide();
}

// A new event each time, so the same message twice is told twice.
void Announcer::Announce(const QString& message) {
  QAccessibleValueChangeEvent event(parentWidget(), message);
  QAccessible::updateAccessibility(&event);
}

}  // namespace brimbel
