/*
 * Pairs each clip with its written word and a sample problem, worked out on the first call and
 * then shared by reference. The search lists its candidate problems in a fixed order and takes the
 * first that fits, so reordering the loops changes which problems are shown. PromptText turns one
 * such pair into a line of text.
 */
#include "record/WordPrompts.h"

#include <algorithm>
#include <vector>

namespace brimbel {
namespace {

// Matched to kClipSet by position alone: with an entry too few this still compiles, and the last
// word is left empty.
constexpr std::array<std::string_view, kClipSet.size()> kWords = {
    "one",   "two",   "three",         "four",       "five",     "six",     "seven",  "eight",
    "nine",  "ten",   "eleven",        "twelve",     "thirteen", "fifteen", "twenty", "thirty",
    "forty", "fifty", "sixty",         "seventy",    "eighty",   "ninety",  "teen",   "hundred",
    "plus",  "minus", "multiplied by", "divided by", "is",
};

DrillState Problem(std::int16_t kind, std::int16_t a, std::int16_t b) {
  switch (kind) {
    case kAddition:
      return {kTableAll, a, b, static_cast<std::int16_t>(a + b), kind};
    case kSubtraction:
      // Built back from the answer, so no result is negative: a = 7 and b = 8 give 15 - 8 = 7.
      return {kTableAll, static_cast<std::int16_t>(a + b), b, a, kind};
    case kMultiplication:
      return {kTableAll, a, b, static_cast<std::int16_t>(a * b), kind};
    default:
      // The first number and the answer both hold the quotient b; the product a * b is not stored.
      return {kTableAll, b, a, b, kDivision};
  }
}

// Problems from the drill's own tables, the times tables first: for each word one whose first
// number is the word if there is one, as "7 x 8 = 56" is for seven, else the first that says it
// anywhere.
DrillState ProblemSaying(std::string_view clip) {
  const std::array<std::int16_t, 4> kinds = {kMultiplication, kAddition, kSubtraction, kDivision};
  std::vector<DrillState> problems;
  for (const std::int16_t kind : kinds) {
    for (std::int16_t a = 1; a <= 12; ++a) {
      for (std::int16_t step = 1; step <= 12; ++step) {
        // The second number starts one above a, wraps after 12 and reaches a itself last: for a =
        // 7 it runs 8 to 12, then 1 to 7.
        problems.push_back(Problem(kind, a, static_cast<std::int16_t>((a + step - 1) % 12 + 1)));
      }
    }
  }
  for (const DrillState& problem : problems) {
    const std::vector<std::string_view> clips = SentenceClips(problem);
    if (clips.front() == clip) return problem;
  }
  // Reached only by a clip that opens none of the sentences.
  for (const DrillState& problem : problems) {
    const std::vector<std::string_view> clips = SentenceClips(problem);
    if (std::ranges::find(clips, clip) != clips.end()) return problem;
  }
  return {};
}

}  // namespace

const std::array<WordPrompt, kClipSet.size()>& WordPrompts() {
  static const std::array<WordPrompt, kClipSet.size()> prompts = [] {
    std::array<WordPrompt, kClipSet.size()> made;
    for (std::size_t i = 0; i < kClipSet.size(); ++i) {
      made[i] = {kClipSet[i], kWords[i], ProblemSaying(kClipSet[i])};
    }
    return made;
  }();
  return prompts;
}

std::string PromptText(const WordPrompt& prompt) {
  const DrillState& p = prompt.problem;
  return std::string(prompt.word) + ": " + DecimalText(ShownFirstNumber(p)) + " " +
         std::string(SignGlyph(p.mathkind)) + " " + DecimalText(p.bottomnumber) + " = " +
         DecimalText(p.rightanswer);
}

}  // namespace brimbel
