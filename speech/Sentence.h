#pragma once

#include "engine/DrillState.h"
#include "speech/ClipPlayer.h"

namespace brimbel {

// Speaks the solved problem clip by clip and returns after the last one.
void SaySentence(const DrillState& state, ClipPlayer& player);

}  // namespace brimbel
