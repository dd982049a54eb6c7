/*
 * Times the drill's work in batches and adds the rates to the table. Each run measures problems,
 * bare dice and number clips one after the other, and the median of the dice runs becomes the
 * floor for the problems.
 */
#include "bench/DrillFigures.h"

#include <chrono>
#include <functional>

#include "bench/AnsweringView.h"
#include "engine/Drill.h"
#include "speech/ClipNames.h"

namespace brimbel::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSpan = std::chrono::milliseconds(300);

// Calls work over and over for a while and returns how many calls a second that made.
template <typename Work>
double PerSecond(Work work) {
  // The clock is read once per 100 calls, so that reading it adds little to the cost. The true
  // elapsed time is the divisor: 2500 calls in 0.3125 s give 8000 per second.
  long calls = 0;
  const Clock::time_point start = Clock::now();
  Clock::duration elapsed{};
  do {
    for (int i = 0; i < 100; ++i) work(calls++);
    elapsed = Clock::now() - start;
  } while (elapsed < kSpan);
  return static_cast<double>(calls) / std::chrono::duration<double>(elapsed).count();
}

// Being volatile, it forces the results to be computed and stored rather than optimised away.
volatile int sink = 0;

}  // namespace

void AddDrillFigures(FigureTable& table, int runs) {
  std::vector<double> problems, dice, numbers;
  AnsweringView view;
  // Reports each sentence as spoken at once, so no rate includes waiting for sound.
  Drill drill(view, [](const DrillState&, const std::function<void()>& spoken) { spoken(); });
  ProblemRandom random;
  for (int run = 0; run < runs; ++run) {
    problems.push_back(PerSecond([&](long call) { drill.ChooseKind(call % 4); }));
    dice.push_back(PerSecond([&](long) {
      random.Reseed();
      sink = sink + random.RandomInt(100) + random.RandomInt(100);
    }));
    // One call is a whole sweep of 300 numbers, so the rate counts sweeps.
    numbers.push_back(PerSecond([](long) {
      for (int n = 0; n < 300; ++n) sink = sink + static_cast<int>(SayNumber(n).size());
    }));
  }
  table.Add({"drill: problems drawn (all four kinds in turn)", "per s", problems,
             "reseed + 2 draws alone", Median(dice)});
  table.Add({"  reseed + 2 draws alone", "per s", dice});
  table.Add({"drill: SayNumber for 0 to 299, whole sweeps", "per s", numbers});
}

}  // namespace brimbel::bench
