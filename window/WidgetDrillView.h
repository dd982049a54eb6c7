#pragma once

#include <QString>

#include "engine/DrillView.h"
#include "window/Form1Controls.h"

namespace brimbel {

// The drill's view of the window, carried out on the real controls. It also keeps the problem
// labels' accessible names in step with what they show, so a screen reader reads the problem.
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

 private:
  QWidget* Widget(Control control) const;

  const Form1Controls& controls_;
};

// What a screen reader says for a problem label showing `caption`.
QString ProblemLabelAccessibleName(Control label, const QString& caption);

}  // namespace brimbel
