/*
 * Seeds a 64-bit Mersenne Twister from an injected clock and scales its draws to whole numbers;
 * the constructor seeds once, so RandomInt can be called straight away.
 */
#include "engine/ProblemRandom.h"

#include <chrono>

namespace brimbel {

std::uint64_t ProblemRandom::SystemClock() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

ProblemRandom::ProblemRandom(Clock clock) : clock_(std::move(clock)) { Reseed(); }

void ProblemRandom::Reseed() {
  const std::uint64_t now = clock_();
  ++reseedCount_;
  // seed_seq keeps 32 bits of each element, so both 64-bit values go in as halves.
  std::seed_seq seed{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32),
                     static_cast<std::uint32_t>(reseedCount_),
                     static_cast<std::uint32_t>(reseedCount_ >> 32)};
  generator_.seed(seed);
}

std::int16_t ProblemRandom::RandomInt(std::int16_t n) {
  // The top 53 bits make a double in [0, 1) exactly, which std::generate_canonical does not
  // promise on every library.
  const double r = static_cast<double>(generator_() >> 11) * 0x1.0p-53;
  // With n = 10, r = 0.37 gives 4.7, which the cast cuts to 4.
  return static_cast<std::int16_t>(n * r + 1);
}

}  // namespace brimbel
