#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/DrillState.h"
#include "speech/ClipNames.h"

namespace brimbel {

// A word of the clip set as the recorder asks for it: the clip's name, the word said in letters,
// and a problem whose spoken sentence holds it, so that a parent hears where the word will go.
struct WordPrompt {
  std::string_view clip;  // "7.wav"
  std::string_view word;  // "seven"
  DrillState problem;     // one whose sentence says the word: 7 x 8 = 56
};

// The 29 words, in the order of kClipSet.
const std::array<WordPrompt, kClipSet.size()>& WordPrompts();

// The word and its problem as the window shows them: "seven: 7 x 8 = 56".
std::string PromptText(const WordPrompt& prompt);

}  // namespace brimbel
