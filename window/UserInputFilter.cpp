/*
 * Sorts events by type: for a listed one the filter returns true, which stops Qt from delivering
 * it, and the rest go on to their receiver.
 */
#include "window/UserInputFilter.h"

#include <QEvent>

namespace brimbel {

bool UserInputFilter::IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // One keystroke can arrive as an override query, a shortcut or a key press, so each form is
    // listed.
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
    // Mouse moves, for one, end here and pass.
    default:
      return false;
  }
}

bool UserInputFilter::eventFilter(QObject* watched, QEvent* event) {
  return IsUserInput(*event) || QObject::eventFilter(watched, event);
}

}  // namespace brimbel
