#pragma once

#include <string_view>

namespace brimbel {

// Plays one clip of the clip set, named bare ("7.wav"), and returns when it has been played.
// A clip that cannot be played is skipped in silence; there is no error to report.
class ClipPlayer {
 public:
  virtual ~ClipPlayer() = default;
  virtual void PlayClip(std::string_view name) = 0;
  // For the program's end: safe to call from another thread while PlayClip runs, which then
  // returns at once; every later PlayClip returns without a sound.
  virtual void Stop() = 0;
};

}  // namespace brimbel
