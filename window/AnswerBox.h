#pragma once

#include <QLineEdit>

namespace brimbel {

// The answer box: a line edit that keeps its selection when it loses the focus, so a wrong
// answer stays marked while the learner looks elsewhere, and that reports Enter once per press.
// What Enter does is left to whoever listens.
class AnswerBox : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 signals:
  // Enter or Return was pressed; a key held down does not repeat it.
  void EnterPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace brimbel
