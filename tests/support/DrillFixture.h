#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Drill.h"
#include "support/FakeDrillView.h"

namespace brimbel::testing {

// A drill on a fake window whose clock never moves, so every run draws the same problems.
struct DrillFixture {
  static constexpr std::uint64_t kFrozenTime = 1'700'000'000'000'000'000;

  DrillFixture()
      : drill(
            view,
            [this](const DrillState& state, const std::function<void()>& done) {
              spoken.push_back(state);
              done();
            },
            ProblemRandom([] { return kFrozenTime; })) {}

  // Draws problems of this kind until one satisfies the predicate.
  const DrillState& DrawUntil(std::int16_t kind,
                              const std::function<bool(const DrillState&)>& wanted) {
    do drill.ChooseKind(kind);
    while (!wanted(drill.state()));
    return drill.state();
  }

  FakeDrillView view;
  std::vector<DrillState> spoken;
  Drill drill;
};

}  // namespace brimbel::testing
