#include "window/BusySign.h"

#include <QAccessible>

namespace brimbel {

void BusySign::Show() {
  if (shown_) return;
  shown_ = true;
  // A widget with a cursor of its own, as the answer box with its text cursor, would show that
  // one instead of the window's.
  for (QWidget* widget : window_.findChildren<QWidget*>()) {
    if (!widget->testAttribute(Qt::WA_SetCursor)) continue;
    ownCursors_.emplace_back(widget, widget->cursor());
    widget->setCursor(Qt::BusyCursor);
  }
  window_.setCursor(Qt::BusyCursor);
  TellScreenReaders();
}

void BusySign::Hide() {
  if (!shown_) return;
  shown_ = false;
  window_.unsetCursor();
  for (const auto& [widget, cursor] : ownCursors_) {
    if (widget) widget->setCursor(cursor);
  }
  ownCursors_.clear();
  TellScreenReaders();
}

void BusySign::TellScreenReaders() {
  QAccessible::State changed;
  changed.busy = true;
  QAccessibleStateChangeEvent event(&window_, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace brimbel
