/*
 * Derives what is shown, compared and selected from plain values, without keeping any state.
 */
#include "engine/DrillState.h"

#include <algorithm>

namespace brimbel {

int ShownFirstNumber(const DrillState& state) {
  if (state.mathkind == kDivision) return state.firstnumber * state.bottomnumber;
  return state.firstnumber;
}

std::string_view SignGlyph(int kind) {
  switch (kind) {
    case kAddition:
      return "+";
    case kSubtraction:
      return "-";
    case kMultiplication:
      return "x";
    case kDivision:
      return "/";
    default:
      return "";
  }
}

std::string DecimalText(int value) { return std::to_string(value); }

// Counts the bytes that start a character: "é" is C3 A9, and A9 masked with C0 gives 80, so it
// counts as one.
int CharacterCount(std::string_view utf8) {
  const auto isContinuationByte = [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
  };
  return static_cast<int>(
      std::ranges::count_if(utf8, [&](char c) { return !isContinuationByte(c); }));
}

}  // namespace brimbel
