#include "bench/SinkTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace brimbel::bench {
namespace {

// Longer than any block a sink writes (PipeWire's largest quantum is 43 ms), shorter than a
// stretch in which the sink may skip more than one cycle.
constexpr std::int64_t kNeighbourNs = 100'000'000;
// Reads this close together hold one block: the sinks' blocks are at least 2.7 ms apart.
constexpr std::int64_t kSameBlockNs = 1'000'000;

}  // namespace

SinkTimeline::SinkTimeline(const std::filesystem::path& frames, const std::filesystem::path& reads,
                           int rate, int channels)
    : rate_(rate), channels_(channels) {
  std::ifstream in(frames, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  samples_.resize(bytes.size() / sizeof(float));
  std::memcpy(samples_.data(), bytes.data(), samples_.size() * sizeof(float));

  const auto frameBytes = static_cast<std::int64_t>(sizeof(float)) * channels;
  std::ifstream log(reads);
  std::int64_t arrival = 0, endByte = 0, readStart = 0;
  while (log >> arrival >> endByte) {
    // The rest of a block the sink was still writing when a read returned: the same block.
    if (!reads_.empty() && arrival - reads_.back().arrivalNs < kSameBlockNs) {
      reads_.back().endFrame = endByte / frameBytes;
    } else {
      reads_.push_back({arrival, readStart / frameBytes, endByte / frameBytes});
    }
    readStart = endByte;
  }

  const double nsPerFrame = 1e9 / rate;
  const auto startOf = [&](const Read& read) {
    return static_cast<double>(read.arrivalNs) - static_cast<double>(read.firstFrame) * nsPerFrame;
  };
  // The reads are in order of arrival: a window that slides along them.
  std::size_t from = 0, to = 0;
  for (Read& read : reads_) {
    while (reads_[from].arrivalNs < read.arrivalNs - kNeighbourNs) ++from;
    while (to < reads_.size() && reads_[to].arrivalNs <= read.arrivalNs + kNeighbourNs) ++to;
    read.startNs = std::numeric_limits<double>::max();
    for (std::size_t i = from; i < to; ++i)
      read.startNs = std::min(read.startNs, startOf(reads_[i]));
  }
}

std::optional<std::int64_t> SinkTimeline::OnsetAfter(std::int64_t afterNs, float threshold) const {
  const double nsPerFrame = 1e9 / rate_;
  const auto recorded = static_cast<std::int64_t>(samples_.size()) / channels_;
  for (const Read& read : reads_) {
    const std::int64_t end = std::min(read.endFrame, recorded);
    for (std::int64_t frame = read.firstFrame; frame < end; ++frame) {
      // Not played before the sink wrote it: a sink that woke late plays its frames late.
      const double played = std::max(read.startNs + static_cast<double>(frame) * nsPerFrame,
                                     static_cast<double>(read.arrivalNs));
      if (played < static_cast<double>(afterNs)) continue;
      for (int channel = 0; channel < channels_; ++channel) {
        if (std::fabs(samples_[frame * channels_ + channel]) > threshold) {
          return static_cast<std::int64_t>(played);
        }
      }
    }
  }
  return std::nullopt;
}

std::vector<double> SinkTimeline::ReadLateness() const {
  const double nsPerFrame = 1e9 / rate_;
  std::vector<double> lateness;
  for (const Read& read : reads_) {
    lateness.push_back((static_cast<double>(read.arrivalNs) - read.startNs -
                        static_cast<double>(read.firstFrame) * nsPerFrame) /
                       1e6);
  }
  return lateness;
}

}  // namespace brimbel::bench
