#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

#include "support/SoundFiles.h"

namespace brimbel::testing {

// Where the samples are found whole, one after the other, in what was recorded.
inline std::optional<std::size_t> FindSamples(const Samples& recording, const Samples& samples) {
  const auto found =
      std::search(recording.begin(), recording.end(), samples.begin(), samples.end());
  if (samples.empty() || found == recording.end()) return std::nullopt;
  return static_cast<std::size_t>(found - recording.begin());
}

// How many of the samples, from the first on, are found one after the other in what was
// recorded: where a sentence that was not found whole broke off.
inline std::size_t FoundPrefix(const Samples& recording, const Samples& samples) {
  std::size_t found = 0;
  std::size_t missing = samples.size() + 1;
  while (found + 1 < missing) {
    const std::size_t length = found + (missing - found) / 2;
    const auto end = samples.begin() + static_cast<std::ptrdiff_t>(length);
    if (std::search(recording.begin(), recording.end(), samples.begin(), end) != recording.end()) {
      found = length;
    } else {
      missing = length;
    }
  }
  return found;
}

}  // namespace brimbel::testing
