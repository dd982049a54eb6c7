#include "window/Announcer.h"

#include <QAccessibleWidget>

namespace brimbel {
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

}  // namespace brimbel
