#pragma once

#include <QString>

#include "engine/DrillView.h"
#include "window/Form1Controls.h"

namespace brimbel {

// The drill's view of the window, carried out on the real controls. It also tells a screen reader
// the problem: the labels' accessible names follow their captions, and the answer box, which
// holds the focus while a problem is worked, describes the whole problem in words.
class WidgetDrillView : public DrillView {
 public:
  explicit WidgetDrillView(const Form1Controls& controls) : controls_(controls) {}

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

  // Tells the problem on show again, as after a change of layout; nothing before the first one.
  void RetellProblem();

 private:
  QWidget* Widget(Control control) const;
  void DescribeAnswerBox(const QString& description);

  const Form1Controls& controls_;
  QString problemWords_;
};

// What a screen reader says for a problem label showing `caption`.
QString ProblemLabelAccessibleName(Control label, const QString& caption);

}  // namespace brimbel
