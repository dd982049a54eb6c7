/*
 * Captures sound from ALSA's default device and hands it on as floats. Record opens the device and
 * loops over non-blocking reads: samples go to the callback, an empty device means a short wait,
 * and other errors go through ALSA's recovery. Stop sets an atomic flag that the loop tests on
 * each pass; nothing clears it, so a later Record on the same object returns kStopped at once.
 */
#include "record/AlsaInput.h"

#include <alsa/asoundlib.h>

#include <array>
#include <memory>

#include "speech/Deadline.h"
#include "speech/SentenceSamples.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;

// How long one wait for the card lasts before Stop and the deadline are looked at again.
constexpr std::chrono::milliseconds kWaitStep{20};
// A card that delivers nothing for this long has gone away or stalled.
constexpr auto kSamplesWait = 1s;
// What is read at once: 20 ms.
constexpr std::size_t kReadFrames = kSentenceRate / 50;

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

struct PcmClose {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmClose>;

Pcm OpenDevice() {
  snd_pcm_t* opened = nullptr;
  // Non-blocking mode makes a read with nothing to fetch return -EAGAIN, which Record's loop
  // depends on to keep looking at stopped_.
  if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) return {};
  // Owned from here on, so that each early return below closes the device.
  Pcm pcm(opened);
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  unsigned int rate = kSentenceRate;
  // The rate call writes back what it settled on, and any rate but kSentenceRate is refused, as
  // the samples are passed on without resampling.
  if (snd_pcm_hw_params_any(pcm.get(), params) < 0 ||
      snd_pcm_hw_params_set_access(pcm.get(), params, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
      snd_pcm_hw_params_set_format(pcm.get(), params, SND_PCM_FORMAT_S16) < 0 ||
      snd_pcm_hw_params_set_channels(pcm.get(), params, 1) < 0 ||
      snd_pcm_hw_params_set_rate_near(pcm.get(), params, &rate, nullptr) < 0 ||
      rate != kSentenceRate || snd_pcm_hw_params(pcm.get(), params) < 0 ||
      snd_pcm_start(pcm.get()) < 0) {
    return {};
  }
  return pcm;
}

}  // namespace

// ALSA keeps this handler for the whole process, not for this object.
AlsaInput::AlsaInput() { snd_lib_error_set_handler(&IgnoreAlsaMessage); }

RecordOutcome AlsaInput::Record(const std::function<bool(std::span<const float>)>& heard) {
  if (stopped_) return RecordOutcome::kStopped;
  const Pcm pcm = OpenDevice();
  if (!pcm) return RecordOutcome::kNoInput;

  std::array<std::int16_t, kReadFrames> read{};
  std::array<float, kReadFrames> samples{};
  SoundClock::time_point deadline = DeadlineIn(kSamplesWait);
  while (!stopped_) {
    const snd_pcm_sframes_t result = snd_pcm_readi(pcm.get(), read.data(), read.size());
    if (result > 0) {
      const auto frames = static_cast<std::size_t>(result);
      // Maps -32768 to -1.0 and 32767 to just under 1.0.
      for (std::size_t i = 0; i < frames; ++i) samples[i] = float(read[i]) / 32768.0f;
      if (!heard(std::span<const float>(samples.data(), frames))) return RecordOutcome::kStopped;
      // Only delivered samples renew the deadline; waits and recoveries do not.
      deadline = DeadlineIn(kSamplesWait);
    } else if (result == -EAGAIN || result == 0) {
      if (SoundClock::now() >= deadline) return RecordOutcome::kFailed;
      snd_pcm_wait(pcm.get(), static_cast<int>(kWaitStep.count()));
    } else if (snd_pcm_recover(pcm.get(), static_cast<int>(result), 1) < 0 ||
               snd_pcm_start(pcm.get()) < 0) {
      return RecordOutcome::kFailed;
    }
  }
  return RecordOutcome::kStopped;
}

}  // namespace brimbel
