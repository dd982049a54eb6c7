#include "speech/ClipPlayer.h"

#include <future>
#include <utility>

namespace brimbel {

void ClipPlayer::PlaySentenceAndWait(std::vector<std::string_view> clips) {
  // Every player reports every sentence ended, by the sentence's own deadline at the latest.
  std::promise<void> heard;
  PlaySentence(std::move(clips), {{}, [&heard] { heard.set_value(); }});
  heard.get_future().wait();
}

}  // namespace brimbel
