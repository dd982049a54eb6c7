#include "speech/Sentence.h"

#include "speech/ClipNames.h"

namespace brimbel {

void SaySentence(const DrillState& state, ClipPlayer& player) {
  for (std::string_view clip : SentenceClips(state)) player.PlayClip(clip);
}

}  // namespace brimbel
