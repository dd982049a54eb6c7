#pragma once

#include <cstdint>
#include <functional>

#include "engine/DrillState.h"
#include "engine/DrillView.h"
#include "engine/ProblemRandom.h"

namespace brimbel {

// Runs the drill: makes problems, checks answers and moves on after a right one. It changes the
// window only through DrillView and speaks only through the sentence callback it is given; what
// a sentence sounds like, and how it is played, is left to whoever passes that in.
class Drill {
 public:
  // Speaks the solved problem and calls `spoken` once it has been heard, there and then or
  // later; the drill goes on to the next problem only then.
  using SaySentence = std::function<void(const DrillState&, std::function<void()> spoken)>;

  Drill(DrillView& view, SaySentence saySentence, ProblemRandom random = ProblemRandom());

  // A new problem of this kind (a MathKind value), with the table buttons set to match.
  void ChooseKind(std::int16_t kind);
  // Keeps the table (1-12, or kTableAll) and makes a new problem of the current kind with it.
  void ChooseTable(std::int16_t table);
  // Speaks and moves on when the typed text is the right answer; selects it for retyping if not.
  void CheckAnswer();

  const DrillState& state() const { return state_; }

 private:
  void NextProblem();
  void DrawTwoNumbersUpTo(std::int16_t limit);
  void SetTableButtonsEnabled(bool enabled);
  void ShowProblem(std::int16_t kind, int shownFirst);
  std::int16_t TableOrRandom();

  DrillView& view_;
  SaySentence saySentence_;
  ProblemRandom random_;
  DrillState state_;
};

}  // namespace brimbel
