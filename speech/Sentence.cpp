/*
 * Builds the clip list from the drill state and gives it to the player, either waiting or not.
 */
#include "speech/Sentence.h"

#include <utility>

#include "speech/ClipNames.h"

namespace brimbel {

void StartSentence(const DrillState& state, ClipPlayer& player, SentenceEnd end) {
  player.PlaySentence(SentenceClips(state), std::move(end));
}

void SaySentence(const DrillState& state, ClipPlayer& player) {
  player.PlaySentenceAndWait(SentenceClips(state));
}

}  // namespace brimbel
