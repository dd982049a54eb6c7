/*
 * Turns button presses and typed answers into problems, all through one shared state. ChooseKind
 * draws the numbers, shows them and stores the answer, and both a new table and a solved problem
 * come back to it with the stored kind. CheckAnswer compares the typed text with that answer and
 * hands a right one to the sentence callback, whose completion brings the next problem.
 */
#include "engine/Drill.h"

#include <utility>

namespace brimbel {

Drill::Drill(DrillView& view, SaySentence saySentence, ProblemRandom random)
    : view_(view), saySentence_(std::move(saySentence)), random_(std::move(random)) {}

void Drill::ChooseKind(std::int16_t kind) {
  view_.SetAnswerText("");
  view_.SetEnabled(Answer, true);
  // Without this, TableOrRandom would take the unset 0 as a chosen table and return it as the
  // number.
  if (state_.tablechoice == 0) state_.tablechoice = kTableAll;
  view_.SetEnabled(Command1, true);

  switch (kind) {
    case kAddition:
      SetTableButtonsEnabled(false);
      DrawTwoNumbersUpTo(100);
      ShowProblem(kind, state_.firstnumber);
      state_.rightanswer = static_cast<std::int16_t>(state_.firstnumber + state_.bottomnumber);
      break;
    // Draws again until the answer can't be negative: 30 and 45 are rejected, 45 and 30 give 15,
    // and an equal pair gives 0.
    case kSubtraction:
      do {
        SetTableButtonsEnabled(false);
        DrawTwoNumbersUpTo(100);
      } while (state_.firstnumber < state_.bottomnumber);
      ShowProblem(kind, state_.firstnumber);
      state_.rightanswer = static_cast<std::int16_t>(state_.firstnumber - state_.bottomnumber);
      break;
    case kMultiplication:
      SetTableButtonsEnabled(true);
      random_.Reseed();
      state_.firstnumber = TableOrRandom();
      state_.bottomnumber = random_.RandomInt(12);
      ShowProblem(kind, state_.firstnumber);
      state_.rightanswer = static_cast<std::int16_t>(state_.firstnumber * state_.bottomnumber);
      break;
    case kDivision:
      SetTableButtonsEnabled(true);
      random_.Reseed();
      // Draws the quotient and multiplies up, so the division comes out even: 7 with table 8 shows
      // 56 / 8, and the answer is 7.
      state_.firstnumber = random_.RandomInt(12);
      state_.bottomnumber = TableOrRandom();
      ShowProblem(kind, state_.firstnumber * state_.bottomnumber);
      state_.rightanswer = state_.firstnumber;
      break;
    default:
      break;
  }

  // Has to come before ProblemShown, which gets the whole state and would otherwise see the
  // previous kind.
  state_.mathkind = kind;
  if (kind >= kAddition && kind <= kDivision) view_.ProblemShown(state_);
  view_.FocusAnswer();
}

// The table is kept even when the current kind ignores it, as addition does, and takes effect at
// the next multiplication or division.
void Drill::ChooseTable(std::int16_t table) {
  state_.tablechoice = table;
  ChooseKind(state_.mathkind);
}

void Drill::CheckAnswer() {
  const std::string typed = view_.GetAnswerText();
  // Compares text, not values, so "07" or " 7" is wrong when the answer is 7.
  if (typed != DecimalText(state_.rightanswer)) {
    view_.AnswerRejected();
    view_.FocusAnswer();
    view_.SelectAnswerText(0, CharacterCount(typed));
    view_.FocusAnswer();
    return;
  }
  // The continuation holds this, so the drill must outlive a callback that calls it later. Until
  // then the solved problem stays in state_.
  saySentence_(state_, [this] { NextProblem(); });
}

void Drill::NextProblem() {
  view_.SetAnswerText("");
  ChooseKind(state_.mathkind);
  view_.FocusAnswer();
}

void Drill::DrawTwoNumbersUpTo(std::int16_t limit) {
  random_.Reseed();
  state_.firstnumber = random_.RandomInt(limit);
  state_.bottomnumber = random_.RandomInt(limit);
}

void Drill::SetTableButtonsEnabled(bool enabled) {
  for (int table = 1; table <= kTableCount; ++table) view_.SetEnabled(tableoption(table), enabled);
}

void Drill::ShowProblem(std::int16_t kind, int shownFirst) {
  view_.SetCaption(sign, SignGlyph(kind));
  view_.SetCaption(first, DecimalText(shownFirst));
  view_.SetCaption(bottom, DecimalText(state_.bottomnumber));
}

std::int16_t Drill::TableOrRandom() {
  return state_.tablechoice == kTableAll ? random_.RandomInt(12) : state_.tablechoice;
}

}  // namespace brimbel
