#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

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

// For a sentence that was not found whole: where it broke off, and where its rest was found
// again. The rest coming later than it should means the sink played something else meanwhile,
// a dropout one hears; coming sooner, that part of what the sink played was never recorded.
inline std::string DescribeBreak(const Samples& recording, const Samples& samples) {
  const std::size_t prefix = FoundPrefix(recording, samples);
  std::string text = "its first " + std::to_string(prefix) + " of " +
                     std::to_string(samples.size()) + " samples were found, in " +
                     std::to_string(recording.size()) + " recorded";
  if (prefix == 0 || prefix == samples.size()) return text;
  const auto prefixEnd = samples.begin() + static_cast<std::ptrdiff_t>(prefix);
  const auto broke = std::search(recording.begin(), recording.end(), samples.begin(), prefixEnd) +
                     static_cast<std::ptrdiff_t>(prefix);
  // The rest is looked for by pieces of 20 ms that hold sound, from the break on.
  constexpr std::size_t kPiece = 441;
  for (std::size_t from = prefix; from + kPiece <= samples.size(); from += kPiece) {
    const auto piece = samples.begin() + static_cast<std::ptrdiff_t>(from);
    if (std::none_of(piece, piece + kPiece, [](std::int16_t s) { return std::abs(s) > 1000; })) {
      continue;
    }
    const auto again = std::search(broke, recording.end(), piece, piece + kPiece);
    if (again == recording.end()) continue;
    const auto between = again - broke;
    const auto shift = between - static_cast<std::ptrdiff_t>(from - prefix);
    const auto silent = std::count(broke, again, std::int16_t{0});
    return text + "; it goes on from sample " + std::to_string(from) + ", " +
           (shift >= 0
                ? std::to_string(shift) + " samples later (added, " + std::to_string(silent) +
                      " of " + std::to_string(between) + " recorded between them silent)"
                : std::to_string(-shift) + " samples sooner (missing from the recording)");
  }
  return text + "; the rest was not found";
}

}  // namespace brimbel::testing
