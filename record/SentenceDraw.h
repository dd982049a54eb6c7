#pragma once

#include "engine/Drill.h"
#include "engine/DrillState.h"
#include "engine/ProblemRandom.h"

namespace brimbel {

// Draws solved problems as the drill makes them, of any operation and with every table, for
// "Hear a sentence": the engine's own drill behind a view that shows nothing.
class SentenceDraw {
 public:
  explicit SentenceDraw(ProblemRandom random = ProblemRandom(),
                        ProblemRandom kindRandom = ProblemRandom());
  SentenceDraw(const SentenceDraw&) = delete;
  SentenceDraw& operator=(const SentenceDraw&) = delete;

  DrillState Next();

 private:
  class NoView : public DrillView {
   public:
    void SetCaption(Control, std::string_view) override {}
    void SetAnswerText(std::string_view) override {}
    std::string GetAnswerText() const override { return {}; }
    void SetEnabled(Control, bool) override {}
    void SelectAnswerText(int, int) override {}
    void FocusAnswer() override {}
    void MoveControl(Control, int, int, int, int) override {}
    void SetVisible(Control, bool) override {}
    void ProblemShown(const DrillState&) override {}
    void AnswerRejected() override {}
  };

  NoView view_;
  ProblemRandom kindRandom_;
  Drill drill_;
};

}  // namespace brimbel
