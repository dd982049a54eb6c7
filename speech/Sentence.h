#pragma once

#include "engine/DrillState.h"
#include "speech/ClipPlayer.h"

namespace brimbel {

// Hands the solved problem's clips to the player as one sentence and returns at once; `end`
// tells when it has been spoken.
void StartSentence(const DrillState& state, ClipPlayer& player, SentenceEnd end);

// Speaks the solved problem clip by clip and returns after the last one has been heard.
void SaySentence(const DrillState& state, ClipPlayer& player);

}  // namespace brimbel
