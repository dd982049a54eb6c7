#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "speech/ClipPlayer.h"
#include "speech/SoundOutput.h"

namespace brimbel {

// When the latest sentence happened and how it ended, for tests and benchmarks.
struct SentenceTiming {
  using Clock = std::chrono::steady_clock;
  Clock::time_point called;
  Clock::time_point handedOver;
  Clock::time_point heard;
  // The sentence's samples, as they were handed over.
  std::size_t frames = 0;
  PlayOutcome outcome = PlayOutcome::kNoOutput;
  // Played through ALSA rather than a sound server.
  bool throughAlsa = false;
};

// Plays the clip set through the sound server, or straight to the card where no server runs.
// Its one thread first decodes every clip to the sentence format, from the own clip folder where
// the clip there plays, else from the clip folder; then, sentence after sentence, joins the
// clips, hands them to the server (PulseOutput; on Windows the shared audio engine,
// WasapiOutput), or to the card (AlsaOutput) if no server answers, and reports the sentence's end
// once it has been heard or given up. Every failure is silence reported as the
// sentence's end: bad clips, no server or card, a server that freezes or goes away.
class SoundClipPlayer : public ClipPlayer {
 public:
  explicit SoundClipPlayer(std::filesystem::path clipFolder,
                           std::optional<std::filesystem::path> ownClipFolder = std::nullopt);
  SoundClipPlayer(const SoundClipPlayer&) = delete;
  SoundClipPlayer& operator=(const SoundClipPlayer&) = delete;
  // Ends the player's thread; should it not end within a short deadline, it is left to end with
  // the process, with everything it uses.
  ~SoundClipPlayer() override;

  void PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) override;
  void GetReady() override;
  void Stop() override;

  SentenceTiming LastSentenceTiming() const;
  // Waits for the clips to be decoded and tells how long that took.
  std::chrono::steady_clock::duration DecodeTime() const;

  class Speaker;

 private:
  std::shared_ptr<Speaker> speaker_;
  std::thread thread_;
};

}  // namespace brimbel
