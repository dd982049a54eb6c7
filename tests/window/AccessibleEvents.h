#pragma once

#include <QAccessible>
#include <QString>
#include <vector>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace brimbel::testing {

// Switches Qt's accessibility on, as a screen reader does when it starts, and records every
// accessibility event while it lives, with the name, role and description its object had at that
// moment. Qt
// sends no events while no reader is there, and no public call pretends one is: Qt's own tests
// switch the platform's accessibility on the same way.
class AccessibleEvents {
 public:
  struct Event {
    QObject* object;
    QAccessible::Event type;
    QString name;  // of an announcement, its message
    QAccessible::Role role;
    QString description;
    QAccessible::State state;    // the object's, at that moment
    QAccessible::State changed;  // what a state change says changed
    bool textValue;              // whether a value change's value is text, then held in `name`
  };

  AccessibleEvents() {
    current_ = this;
    QAccessible::installUpdateHandler(&Record);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
  }
  ~AccessibleEvents() {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    current_ = nullptr;
  }
  AccessibleEvents(const AccessibleEvents&) = delete;
  AccessibleEvents& operator=(const AccessibleEvents&) = delete;

  // The descriptions of `object` sent with events of this type, oldest first.
  std::vector<QString> Descriptions(QObject* object, QAccessible::Event type) const {
    std::vector<QString> descriptions;
    for (const Event& event : events) {
      if (event.object == object && event.type == type) descriptions.push_back(event.description);
    }
    return descriptions;
  }

  // The messages announced, oldest first: with Qt 6.8 and later the announcements' messages,
  // before it the names of notifications as they appeared (window/AtSpiAnnouncer.cpp says why),
  // and on Windows the text values that Qt raises as UI Automation notifications
  // (window/UiaAnnouncer.cpp).
  std::vector<QString> Announcements() const {
    std::vector<QString> announced;
    for (const Event& event : events) {
      if (IsAnnouncement(event)) announced.push_back(event.name);
    }
    return announced;
  }

  static bool IsAnnouncement(const Event& event) {
#if defined(Q_OS_WIN)
    return event.type == QAccessible::ValueChanged && event.textValue;
#elif QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return event.type == QAccessible::Announcement;
#else
    return event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification;
#endif
  }

  // For each change of the busy state of `object` that was told, oldest first: busy or not.
  std::vector<bool> BusyChanges(QObject* object) const {
    std::vector<bool> busy;
    for (const Event& event : events) {
      if (event.object == object && event.type == QAccessible::StateChanged && event.changed.busy) {
        busy.push_back(event.state.busy != 0);
      }
    }
    return busy;
  }

  std::vector<Event> events;

 private:
  static void Record(QAccessibleEvent* event) {
    QAccessibleInterface* accessible = event->accessibleInterface();
    Event recorded{event->object(), event->type(), {}, QAccessible::NoRole, {}, {}, {}, false};
    if (accessible != nullptr) {
      recorded.name = accessible->text(QAccessible::Name);
      recorded.role = accessible->role();
      recorded.description = accessible->text(QAccessible::Description);
      recorded.state = accessible->state();
    }
    if (event->type() == QAccessible::StateChanged) {
      recorded.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    }
    if (event->type() == QAccessible::ValueChanged) {
      const QVariant value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
      recorded.textValue = value.typeId() == QMetaType::QString;
      if (recorded.textValue) recorded.name = value.toString();
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
      recorded.name = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
    current_->events.push_back(recorded);
  }

  static inline AccessibleEvents* current_ = nullptr;
};

}  // namespace brimbel::testing
