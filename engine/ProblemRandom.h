#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace brimbel {

// The drill's dice. It is reseeded from a clock before every problem, as the drill asks, but
// each reseed also mixes in how many came before, so a clock that has not moved since the last
// reseed still gives a fresh sequence.
class ProblemRandom {
 public:
  using Clock = std::function<std::uint64_t()>;

  // Nanoseconds of the system clock.
  static std::uint64_t SystemClock();

  explicit ProblemRandom(Clock clock = SystemClock);

  void Reseed();

  // A whole number from 1 to n: the integer part of n * r + 1, r uniform in [0, 1).
  std::int16_t RandomInt(std::int16_t n);

 private:
  Clock clock_;
  std::uint64_t reseedCount_ = 0;
  std::mt19937_64 generator_;
};

}  // namespace brimbel
