#pragma once

#include <string>

#include "engine/DrillView.h"

namespace brimbel::bench {

// A window that shows nothing and holds whatever answer the bench types, so that only the
// drill's own work is timed.
class AnsweringView : public DrillView {
 public:
  void SetCaption(Control, std::string_view) override {}
  void SetAnswerText(std::string_view text) override { answer = std::string(text); }
  std::string GetAnswerText() const override { return answer; }
  void SetEnabled(Control, bool) override {}
  void SelectAnswerText(int, int) override {}
  void FocusAnswer() override {}
  void MoveControl(Control, int, int, int, int) override {}
  void SetVisible(Control, bool) override {}
  void ProblemShown(const DrillState&) override {}
  void AnswerRejected() override {}

  std::string answer;
};

}  // namespace brimbel::bench
