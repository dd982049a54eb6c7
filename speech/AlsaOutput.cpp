#include "speech/AlsaOutput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "speech/Deadline.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;

// How long one wait for the card lasts before Stop and the deadline are looked at again.
constexpr std::chrono::milliseconds kWaitStep{20};
// A sentence is heard by its own length plus this, or given up.
constexpr auto kPlayMargin = 1s;

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

struct PcmClose {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmClose>;

// The default device in the sentence's format, its buffer as near the sentence's length as the
// card allows. Non-blocking, so that no call waits on the card.
Pcm OpenDevice(snd_pcm_uframes_t frames) {
  snd_pcm_t* opened = nullptr;
  if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return {};
  Pcm pcm(opened);
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  unsigned int rate = kSentenceRate;
  snd_pcm_uframes_t buffer = frames;
  if (snd_pcm_hw_params_any(pcm.get(), params) < 0 ||
      snd_pcm_hw_params_set_access(pcm.get(), params, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
      snd_pcm_hw_params_set_format(pcm.get(), params, SND_PCM_FORMAT_S16) < 0 ||
      snd_pcm_hw_params_set_channels(pcm.get(), params, kSentenceChannels) < 0 ||
      snd_pcm_hw_params_set_rate_near(pcm.get(), params, &rate, nullptr) < 0 ||
      rate != kSentenceRate ||
      snd_pcm_hw_params_set_buffer_size_near(pcm.get(), params, &buffer) < 0 ||
      snd_pcm_hw_params(pcm.get(), params) < 0) {
    return {};
  }
  // Playing starts with the first frame written, not once the buffer is full.
  snd_pcm_sw_params_t* software = nullptr;
  snd_pcm_sw_params_alloca(&software);
  if (snd_pcm_sw_params_current(pcm.get(), software) < 0 ||
      snd_pcm_sw_params_set_start_threshold(pcm.get(), software, 1) < 0 ||
      snd_pcm_sw_params(pcm.get(), software) < 0) {
    return {};
  }
  return pcm;
}

}  // namespace

AlsaOutput::AlsaOutput() { snd_lib_error_set_handler(&IgnoreAlsaMessage); }

PlayOutcome AlsaOutput::Play(std::span<const SentenceSample> sentence,
                             const std::function<void()>& handedOver) {
  if (stopped_) return PlayOutcome::kStopped;
  const Pcm pcm = OpenDevice(sentence.size());
  if (!pcm) return PlayOutcome::kNoOutput;

  const SoundClock::time_point deadline =
      DeadlineIn(PlayingTime(sentence.size(), kSentenceRate) + kPlayMargin);
  std::size_t written = 0;
  while (written < sentence.size() && !stopped_ && SoundClock::now() < deadline) {
    const snd_pcm_sframes_t result =
        snd_pcm_writei(pcm.get(), sentence.data() + written, sentence.size() - written);
    if (result >= 0) {
      written += static_cast<std::size_t>(result);
    } else if (result == -EAGAIN) {
      snd_pcm_wait(pcm.get(), static_cast<int>(kWaitStep.count()));
    } else if (snd_pcm_recover(pcm.get(), static_cast<int>(result), 1) < 0) {
      return PlayOutcome::kFailed;
    }
  }
  if (written < sentence.size()) return stopped_ ? PlayOutcome::kStopped : PlayOutcome::kFailed;
  handedOver();

  // Played out once the card holds nothing more of it.
  while (!stopped_ && SoundClock::now() < deadline) {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_state(pcm.get()) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm.get(), &delay) < 0 ||
        delay <= 0) {
      return PlayOutcome::kHeard;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        PlayingTime(static_cast<std::size_t>(delay), kSentenceRate));
    std::this_thread::sleep_for(std::clamp(left, 1ms, kWaitStep));
  }
  snd_pcm_drop(pcm.get());
  return stopped_ ? PlayOutcome::kStopped : PlayOutcome::kFailed;
}

}  // namespace brimbel
