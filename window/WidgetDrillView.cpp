#include "window/WidgetDrillView.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "speech/ProblemWords.h"
#include "window/AnswerBox.h"
#include "window/Twips.h"

namespace brimbel {

QString ProblemLabelAccessibleName(Control label, const QString& caption) {
  if (label == sign) {
    if (caption == "+") return "Operation: plus";
    if (caption == "-") return "Operation: minus";
    if (caption == "x") return "Operation: times";
    if (caption == "/") return "Operation: divided by";
    return "Operation: " + caption;
  }
  return (label == first ? "First number: " : "Second number: ") + caption;
}

void WidgetDrillView::SetCaption(Control label, std::string_view text) {
  const QString caption = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  auto* widget = static_cast<QLabel*>(Widget(label));
  widget->setText(caption);
  widget->setAccessibleName(ProblemLabelAccessibleName(label, caption));
}

void WidgetDrillView::SetAnswerText(std::string_view text) {
  controls_.Answer->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string WidgetDrillView::GetAnswerText() const {
  return controls_.Answer->text().toStdString();
}

void WidgetDrillView::SetEnabled(Control control, bool enabled) {
  Widget(control)->setEnabled(enabled);
}

void WidgetDrillView::SelectAnswerText(int start, int length) {
  // The drill counts characters; Qt counts UTF-16 units. They differ only outside the
  // Basic Multilingual Plane, which the three-character box never needs to select exactly.
  AnswerBox* box = controls_.Answer;
  // Made again, a selection already there would be told again.
  if (box->selectionStart() == start && box->selectionLength() == length) return;
  // The start is set before the length, as a text box's selection start and length are: the
  // caret goes to the start, then the selection reaches over the length. A screen reader hears
  // of the caret's move as well as of the selection (Qt tells a move of the caret only while
  // nothing is selected), and Orca 48 says a selection it did not see a key of its own kind make,
  // as here after Enter, only when it finds it at a move of the caret.
  box->setCursorPosition(start);
  box->setSelection(start, length);
}

void WidgetDrillView::FocusAnswer() {
  if (controls_.Answer->isEnabled()) controls_.Answer->setFocus(Qt::OtherFocusReason);
}

void WidgetDrillView::MoveControl(Control control, int left, int top, int width, int height) {
  Widget(control)->setGeometry(TwipsRect(left, top, width, height));
}

void WidgetDrillView::SetVisible(Control control, bool visible) {
  Widget(control)->setVisible(visible);
}

void WidgetDrillView::ProblemShown(const DrillState& problem) {
  problemWords_ = QString::fromStdString(ProblemWords(problem));
  Tell(problemWords_);
}

void WidgetDrillView::AnswerRejected() { Tell("Not yet: " + problemWords_); }

// Qt 6.4 sends a description change without its text, which Orca 43 cannot say, and to UI
// Automation Qt sends no description change at all, so there the words are always announced too.
// Qt 6.8 sends the text through AT-SPI, which Orca 48 says while the box has the focus, but only
// when it differs from the last: there an announcement as well would say it twice. What counts is
// the Qt the program runs with, which for a program built with Qt 6.4 can be 6.8.
void WidgetDrillView::Tell(const QString& words) {
  const bool saidWithTheFocus = announcer_.ChangesCarryText() && controls_.Answer->hasFocus() &&
                                controls_.Answer->accessibleDescription() != words;
  DescribeAnswerBox(words);
  if (!saidWithTheFocus) announcer_.Announce(words);
}

void WidgetDrillView::RetellProblem() {
  if (!problemWords_.isEmpty()) DescribeAnswerBox(problemWords_);
}

// A screen reader reads the new description when the box has the focus, or with the box when
// the focus moves there; the same description again, as after a second wrong answer in a row,
// must be announced too.
void WidgetDrillView::DescribeAnswerBox(const QString& description) {
  AnswerBox* box = controls_.Answer;
  if (box->accessibleDescription() != description) {
    box->setAccessibleDescription(description);  // which announces the change itself
    return;
  }
  QAccessibleEvent again(box, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&again);
}

QWidget* WidgetDrillView::Widget(Control control) const {
  switch (control.name) {
    case ControlName::first:
      return controls_.first;
    case ControlName::sign:
      return controls_.sign;
    case ControlName::bottom:
      return controls_.bottom;
    case ControlName::Answer:
      return controls_.Answer;
    case ControlName::Command1:
      return controls_.Command1;
    case ControlName::tableoption:
      return controls_.tableoption.at(static_cast<std::size_t>(control.index));
    case ControlName::equalsign:
      return controls_.equalsign;
    case ControlName::Line1:
      return controls_.Line1;
  }
  return nullptr;
}

}  // namespace brimbel
