/*
 * Returns true to swallow an input event before its receiver sees it, and hands the rest to
 * QObject's filter. Input is judged first by its receiver, then, for key events, by the keys
 * pressed. The action's menus and shortcuts are looked up afresh for each event, so later changes
 * to them count at once.
 */
#include "window/UserInputFilter.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace brimbel {

// Types not listed count as no input, so mouse moves pass.
bool UserInputFilter::IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

bool UserInputFilter::eventFilter(QObject* watched, QEvent* event) {
  if (IsUserInput(*event) && !ReachesTheActionLetThrough(watched, *event)) return true;
  return QObject::eventFilter(watched, event);
}

// The action itself takes its shortcut; its menus take clicks and keys while open, and the menu
// bar holding them the click or mnemonic that opens one.
bool UserInputFilter::ReachesTheActionLetThrough(const QObject* watched,
                                                 const QEvent& event) const {
  // With no action set, all input is dropped; the key check below relies on this pointer being
  // set.
  if (letThrough_ == nullptr) return false;
  if (watched == letThrough_) return true;
  for (const QObject* holder : letThrough_->associatedObjects()) {
    if (watched == holder) return true;
    if (const auto* menu = qobject_cast<const QMenu*>(holder)) {
      // A menu is held through its own menuAction, so this finds the bar one level up.
      for (const QObject* bar : menu->menuAction()->associatedObjects()) {
        if (watched == bar) return true;
      }
    }
  }
  // A key is first offered to the focus widget, as a shortcut override, then to the shortcut.
  const bool key = event.type() == QEvent::ShortcutOverride || event.type() == QEvent::KeyPress ||
                   event.type() == QEvent::KeyRelease;
  // The cast is valid because these three types are carried by QKeyEvent.
  return key && IsKeyOfTheActionLetThrough(static_cast<const QKeyEvent&>(event));
}

bool UserInputFilter::IsKeyOfTheActionLetThrough(const QKeyEvent& key) const {
  // Key and modifiers must both match: for a menu titled "&File", Alt+F passes but F alone does
  // not.
  const QKeySequence pressed(key.keyCombination());
  if (letThrough_->shortcuts().contains(pressed)) return true;
  for (const QObject* holder : letThrough_->associatedObjects()) {
    if (const auto* menu = qobject_cast<const QMenu*>(holder)) {
      if (QKeySequence::mnemonic(menu->title()) == pressed) return true;
    }
  }
  return false;
}

}  // namespace brimbel
