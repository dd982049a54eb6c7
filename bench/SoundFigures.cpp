#include "bench/SoundFigures.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "bench/AnsweringView.h"
#include "bench/DeviceOutput.h"
#include "engine/Drill.h"
#include "speech/ClipNames.h"
#include "speech/SdlClipPlayer.h"
#include "speech/Sentence.h"

namespace brimbel::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

void AddSentenceFigures(FigureTable& table, const std::filesystem::path& clipFolder, int starts,
                        int sentencesPerStart) {
  // SDL's disk driver starts its file anew on each opening of the device: the sentence after
  // idling, which opens it again, goes to a file of its own.
  const std::filesystem::path deviceFile =
      std::filesystem::temp_directory_path() / "brimbel-bench-sentences.raw";
  const std::filesystem::path afterIdleFile =
      std::filesystem::temp_directory_path() / "brimbel-bench-after-idle.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::unsetenv("SDL_DISKAUDIODELAY");

  std::vector<double> firstAfterStart, later, afterIdle, returnLate, gaps;
  double periodMs = 0;
  for (int start = 0; start < starts; ++start) {
    ::setenv("SDL_DISKAUDIOFILE", deviceFile.c_str(), 1);
    std::vector<Sentence> spoken, spokenBeforeIdle;
    {
      SdlClipPlayer sdlPlayer(clipFolder);
      std::optional<SentenceTiming> timing;
      AnsweringView view;
      Drill drill(view, [&](const DrillState& state, const std::function<void()>& done) {
        spoken.push_back(SentenceClips(state));
        SaySentence(state, sdlPlayer);
        timing = sdlPlayer.LastSentenceTiming();
        done();
      });
      drill.ChooseKind(static_cast<std::int16_t>(start % 4));
      // The last sentence waits until the idle player has closed the device.
      for (int sentence = 0; sentence <= sentencesPerStart; ++sentence) {
        const bool idled = sentence == sentencesPerStart;
        if (idled) {
          while (sdlPlayer.DeviceOpen()) std::this_thread::sleep_for(50ms);
          // A learner who takes a while: the closing has ended well before.
          std::this_thread::sleep_for(500ms);
          ::setenv("SDL_DISKAUDIOFILE", afterIdleFile.c_str(), 1);
          spokenBeforeIdle = std::move(spoken);
          spoken.clear();
        }
        view.answer = DecimalText(drill.state().rightanswer);
        timing.reset();
        const Clock::time_point checked = Clock::now();
        drill.CheckAnswer();
        if (!timing || !timing->played) continue;
        const double latency = Ms(timing->firstSampleTaken - checked);
        (idled ? afterIdle : sentence == 0 ? firstAfterStart : later).push_back(latency);
        returnLate.push_back(Ms(timing->handedOver - timing->lastSampleTaken));
        if (!idled) std::this_thread::sleep_for(300ms);
      }
      const DeviceFigures device = sdlPlayer.Figures();
      periodMs = 1000.0 * device.periodFrames / device.rate;
    }
    for (const auto& [file, sentences] :
         {std::pair{deviceFile, spokenBeforeIdle}, std::pair{afterIdleFile, spoken}}) {
      for (long gap : GapsBetweenClips(file, clipFolder, sentences)) {
        gaps.push_back(static_cast<double>(gap));
      }
    }
  }
  std::filesystem::remove(deviceFile);
  std::filesystem::remove(afterIdleFile);

  const std::string period = "one device period";
  table.Add({"sound: CheckAnswer to first sample, first sentence", "ms", firstAfterStart, period,
             periodMs});
  table.Add({"sound: CheckAnswer to first sample, later sentences", "ms", later, period, periodMs});
  table.Add(
      {"sound: CheckAnswer to first sample, after idling", "ms", afterIdle, period, periodMs});
  table.Add({"sound: samples between clips (-1: clip lost)", "samples", gaps});
  table.Add(
      {"sound: end reported after the sentence's last sample", "ms", returnLate, period, periodMs});
}

}  // namespace brimbel::bench
