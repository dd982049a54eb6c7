/*
 * Plays samples on an owned thread, trying the outputs in order until one ends with something
 * other than kNoOutput. Caller and thread share a Run, whose lock guards the stop flag and the
 * output to be stopped.
 */
#include "record/SamplePlayer.h"

#include <mutex>
#include <utility>

namespace brimbel {

struct SamplePlayer::Run {
  std::mutex mutex;
  SoundOutput* output = nullptr;
  bool stopped = false;

  void Stop() {
    std::lock_guard lock(mutex);
    stopped = true;
    if (output != nullptr) output->Stop();
  }
};

SamplePlayer::SamplePlayer(std::vector<OutputMaker> outputs) : outputs_(std::move(outputs)) {}

SamplePlayer::~SamplePlayer() { Stop(); }

void SamplePlayer::Play(std::vector<SentenceSample> samples) {
  Stop();
  // A stopped output returns at once.
  thread_.End(std::chrono::milliseconds(250));
  run_ = std::make_shared<Run>();
  thread_.Start([run = run_, outputs = outputs_, samples = std::move(samples)] {
    for (const OutputMaker& make : outputs) {
      std::unique_ptr<SoundOutput> output = make();
      if (!output) continue;
      {
        std::lock_guard lock(run->mutex);
        // Catches a stop that came before there was an output to pass it to.
        if (run->stopped) return;
        run->output = output.get();
      }
      const PlayOutcome outcome = output->Play(samples, [] {});
      {
        std::lock_guard lock(run->mutex);
        // Cleared before the output is destroyed, so Stop cannot reach a dead one.
        run->output = nullptr;
      }
      if (outcome != PlayOutcome::kNoOutput) return;
    }
  });
}

void SamplePlayer::Stop() {
  if (run_) run_->Stop();
}

}  // namespace brimbel
