#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/DrillState.h"

namespace brimbel {

// Every recording the program speaks with. There are none for 0, 14 or 16-19: those teens are a
// unit clip followed by "teen.wav".
inline constexpr std::array<std::string_view, 29> kClipSet = {
    "1.wav",          "2.wav",     "3.wav",
    "4.wav",          "5.wav",     "6.wav",
    "7.wav",          "8.wav",     "9.wav",
    "10.wav",         "11.wav",    "12.wav",
    "13.wav",         "15.wav",    "20.wav",
    "30.wav",         "40.wav",    "50.wav",
    "60.wav",         "70.wav",    "80.wav",
    "90.wav",         "teen.wav",  "hundred.wav",
    "plus.wav",       "minus.wav", "multiplied by.wav",
    "divided by.wav", "is.wav",
};

// The clips that say n, for 1 to 299; nothing for 0, negatives and 300 or more.
std::vector<std::string_view> SayNumber(int n);

// "plus.wav" and the like for a MathKind, or an empty name for an unknown kind.
std::string_view OperatorClip(int kind);

// The solved problem as it is spoken: shown first number, operator, second number, "is", answer.
std::vector<std::string_view> SentenceClips(const DrillState& state);

}  // namespace brimbel
