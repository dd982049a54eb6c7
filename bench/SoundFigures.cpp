#include "bench/SoundFigures.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "bench/AnsweringView.h"
#include "engine/Drill.h"
#include "speech/Sentence.h"
#include "speech/SentenceSamples.h"
#include "speech/SoundClipPlayer.h"

namespace brimbel::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

void AddSentenceFigures(FigureTable& table, const std::filesystem::path& clipFolder, int starts,
                        int sentencesPerStart) {
  std::vector<double> firstAfterStart, later, afterIdle, heardLate;
  for (int start = 0; start < starts; ++start) {
    SoundClipPlayer player(clipFolder);
    player.DecodeTime();
    std::optional<SentenceTiming> timing;
    AnsweringView view;
    Drill drill(view, [&](const DrillState& state, const std::function<void()>& done) {
      SaySentence(state, player);
      timing = player.LastSentenceTiming();
      done();
      // As the window does once it shows the next problem.
      player.GetReady();
    });
    // Goes round the four MathKind values: start 5 drills kind 1, kSubtraction.
    drill.ChooseKind(static_cast<std::int16_t>(start % 4));
    player.GetReady();
    // The last sentence comes after the servers' 5 s suspend timeout.
    for (int sentence = 0; sentence <= sentencesPerStart; ++sentence) {
      // With sentencesPerStart at 10 the loop runs 11 times: 0 to 9 follow closely and 10 comes
      // after the pause.
      const bool idled = sentence == sentencesPerStart;
      if (idled) std::this_thread::sleep_for(7s);
      view.answer = DecimalText(drill.state().rightanswer);
      // Cleared so that a round in which nothing is spoken is skipped below, not measured with the
      // timing of the sentence before.
      timing.reset();
      const Clock::time_point checked = Clock::now();
      drill.CheckAnswer();
      if (!timing || timing->outcome != PlayOutcome::kHeard) continue;
      const double latency = Ms(timing->handedOver - checked);
      (idled ? afterIdle : sentence == 0 ? firstAfterStart : later).push_back(latency);
      // The time to heard includes the playing itself, so the length is taken off: 2 *
      // kSentenceRate frames last 2000 ms, and heard at 2150 ms counts as 150.
      const double length = 1000.0 * static_cast<double>(timing->frames) / kSentenceRate;
      heardLate.push_back(Ms(timing->heard - checked) - length);
      if (!idled) std::this_thread::sleep_for(300ms);
    }
  }
  table.Add({"sound: CheckAnswer to handed over, first sentence", "ms", firstAfterStart});
  table.Add({"sound: CheckAnswer to handed over, later sentences", "ms", later});
  table.Add({"sound: CheckAnswer to handed over, after 7 s idle", "ms", afterIdle});
  table.Add({"sound: heard reported, past the sentence's length", "ms", heardLate});
}

}  // namespace brimbel::bench
