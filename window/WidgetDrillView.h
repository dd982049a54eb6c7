#pragma once

#include <QString>

#include "engine/DrillView.h"
#include "window/Announcer.h"
#include "window/Form1Controls.h"

namespace brimbel {

// The drill's view of the window, carried out on the real controls. It also tells a screen reader
// the problem: the labels' accessible names follow their captions, the answer box, which holds
// the focus while a problem is worked, describes the whole problem in words, and each new problem
// or wrong answer is announced, since a reader says nothing of a description that changes while
// the focus stays where it is.
class WidgetDrillView : public DrillView {
 public:
  WidgetDrillView(const Form1Controls& controls, Announcer& announcer)
      : controls_(controls), announcer_(announcer) {}

  void SetCaption(Control label, std::string_view text) override;
  void SetAnswerText(std::string_view text) override;
  std::string GetAnswerText() const override;
  void SetEnabled(Control control, bool enabled) override;
  void SelectAnswerText(int start, int length) override;
  void FocusAnswer() override;
  void MoveControl(Control control, int left, int top, int width, int height) override;
  void SetVisible(Control control, bool visible) override;
  void ProblemShown(const DrillState& problem) override;
  void AnswerRejected() override;

  // Describes the problem on show again, as after a change of layout, so that the focus brings
  // it along; nothing is announced, since the problem is the same. Nothing before the first one.
  void RetellProblem();

 private:
  QWidget* Widget(Control control) const;
  void DescribeAnswerBox(const QString& description);
  void Tell(const QString& words);

  const Form1Controls& controls_;
  Announcer& announcer_;
  QString problemWords_;
};

// What a screen reader says for a problem label showing `caption`.
QString ProblemLabelAccessibleName(Control label, const QString& caption);

}  // namespace brimbel
