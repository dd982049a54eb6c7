/*
 * Sends the Enter signal before the line edit handles the key, and puts the selection back after
 * the line edit has handled the loss of focus.
 */
#include "window/AnswerBox.h"

#include <QKeyEvent>

namespace brimbel {

void AnswerBox::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && !event->isAutoRepeat()) emit EnterPressed();
  QLineEdit::keyPressEvent(event);
}

void AnswerBox::focusOutEvent(QFocusEvent* event) {
  const int start = selectionStart();
  const int length = selectedText().size();
  const bool cursorAtStart = cursorPosition() == start;
  QLineEdit::focusOutEvent(event);
  if (length == 0) return;
  if (cursorAtStart) {
    // A negative length selects backwards: for three characters from 0, setSelection(3, -3) leaves
    // the cursor at 0, where it was.
    setSelection(start + length, -length);
  } else {
    setSelection(start, length);
  }
}

}  // namespace brimbel
