#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace brimbel {

// How a player tells that a sentence has ended. Each is called once, in this order, on the
// player's own thread (or on the caller's, for a sentence refused at once), also for a sentence
// that was cut short or could not be played at all.
struct SentenceEnd {
  // The last sample has been handed to the device, or the sentence has been given up.
  std::function<void()> handedOver;
  // The device has also played out what it held: the sentence has been heard.
  std::function<void()> heard;
};

// Reports both ends at once, for a sentence that is not played.
inline void ReportEnded(const SentenceEnd& end) {
  if (end.handedOver) end.handedOver();
  if (end.heard) end.heard();
}

// Plays clips of the clip set, named bare ("7.wav"). A clip that cannot be played is skipped in
// silence; there is no error to report.
class ClipPlayer {
 public:
  virtual ~ClipPlayer() = default;
  // Plays the clips one straight after the other and returns at once; the end is reported
  // through `end`. A sentence asked for while another is played follows it.
  virtual void PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) = 0;
  // A sentence may be asked for soon, as once a problem is on show: what it will play through is
  // made ready now, so that it starts at once. Before the first call the player keeps nothing
  // open that the sound system would have to look after. Returns at once.
  virtual void GetReady() = 0;
  // For the program's end: safe from any thread; the sentence being played ends at once and
  // every later one is silent, each still reported ended.
  virtual void Stop() = 0;

  // PlaySentence that returns when the sentence has been heard.
  void PlaySentenceAndWait(std::vector<std::string_view> clips);
  // Its one-clip case.
  void PlayClip(std::string_view name) { PlaySentenceAndWait({name}); }
};

}  // namespace brimbel
