#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brimbel {

// The operation a problem uses; the value is also the index of its option button.
enum MathKind : std::int16_t {
  kAddition = 0,
  kSubtraction = 1,
  kMultiplication = 2,
  kDivision = 3,
};

// Times-table buttons are numbered 1 to 13; 1-12 are the tables, 13 is "All".
inline constexpr std::int16_t kTableCount = 13;
inline constexpr std::int16_t kTableAll = 13;

// Everything the drill remembers between two events. All zero at start: no table chosen yet,
// and Addition as the kind until the learner picks one.
struct DrillState {
  std::int16_t tablechoice = 0;
  std::int16_t firstnumber = 0;
  std::int16_t bottomnumber = 0;
  std::int16_t rightanswer = 0;
  std::int16_t mathkind = kAddition;

  friend bool operator==(const DrillState&, const DrillState&) = default;
};

// The number the problem shows on top: in Division that is the dividend, not the stored quotient.
int ShownFirstNumber(const DrillState& state);

// The glyph shown between the two numbers, or an empty string for an unknown kind.
std::string_view SignGlyph(int kind);

// Numbers are shown and compared only in this form: plain digits, no sign, no padding.
std::string DecimalText(int value);

// How many characters a UTF-8 text holds, which is what a text box selects by.
int CharacterCount(std::string_view utf8);

}  // namespace brimbel
