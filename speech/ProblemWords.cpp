/*
 * Cuts ".wav" off the operator's clip name and sets the word between the two numbers; no clip
 * gives an empty string.
 */
#include "speech/ProblemWords.h"

#include "speech/ClipNames.h"

namespace brimbel {

std::string ProblemWords(const DrillState& state) {
  std::string_view words = OperatorClip(state.mathkind);
  if (words.empty()) return {};
  words.remove_suffix(std::string_view(".wav").size());
  return DecimalText(ShownFirstNumber(state)) + " " + std::string(words) + " " +
         DecimalText(state.bottomnumber);
}

}  // namespace brimbel
