/*
 * Turns a recorder's frames and its log of reads into stretches of continuous play, then uses them
 * to convert between frame numbers and monotonic time. The constructor builds everything once;
 * searches only read it.
 */
#include "bench/SinkRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace brimbel::bench {
namespace {

// Longer than any block a sink writes (PipeWire's largest quantum is 43 ms), shorter than the
// pause between two sentences: a longer silence of the pipe means the sink had stopped.
constexpr std::int64_t kStretchBreakNs = 100'000'000;

}  // namespace

SinkRecording::SinkRecording(const std::filesystem::path& frames,
                             const std::filesystem::path& reads, int rate, int channels)
    : rate_(rate), channels_(channels) {
  std::ifstream in(frames, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  samples_.resize(bytes.size() / sizeof(float));
  std::memcpy(samples_.data(), bytes.data(), samples_.size() * sizeof(float));

  const double frameBytes = static_cast<double>(sizeof(float)) * channels;
  const double nsPerFrame = 1e9 / rate;
  std::ifstream log(reads);
  std::int64_t arrival = 0, endByte = 0, lastArrival = std::numeric_limits<std::int64_t>::min();
  // The log holds only end positions, so each read starts at the byte where the one before it
  // ended.
  std::int64_t readStart = 0;
  while (log >> arrival >> endByte) {
    const std::int64_t firstFrame = static_cast<std::int64_t>(readStart / frameBytes);
    // The test for an empty list must come first: it keeps the subtraction from overflowing on the
    // initial lastArrival. The start time begins at the largest double, so the first read always
    // replaces it.
    if (stretches_.empty() || arrival - lastArrival > kStretchBreakNs) {
      stretches_.push_back({firstFrame, firstFrame, std::numeric_limits<double>::max()});
    }
    Stretch& stretch = stretches_.back();
    stretch.endFrame = static_cast<std::int64_t>(endByte / frameBytes);
    // At 48000 frames per second, a read that starts at frame 480 and arrives at 1,010,000,000 ns
    // puts frame 0 at 1,000,000,000 ns. A later read can only move this earlier.
    stretch.startNs =
        std::min(stretch.startNs, static_cast<double>(arrival) - firstFrame * nsPerFrame);
    lastArrival = arrival;
    readStart = endByte;
  }
}

std::optional<std::int64_t> SinkRecording::OnsetAfter(std::int64_t afterNs, float threshold) const {
  const double nsPerFrame = 1e9 / rate_;
  const std::int64_t recorded = static_cast<std::int64_t>(samples_.size()) / channels_;
  for (const Stretch& stretch : stretches_) {
    // Rounds up, so no frame before `afterNs` is taken: at 48000 Hz, 1,010,000 ns past the start
    // is 48.48 frames, hence frame 49. For a stretch that ended earlier, this lies at or past its
    // end and the loop does not run.
    const auto from =
        std::max(stretch.firstFrame,
                 static_cast<std::int64_t>(std::ceil((afterNs - stretch.startNs) / nsPerFrame)));
    // The log may claim more frames than the file holds, so the end is capped to keep the index in
    // range.
    const std::int64_t end = std::min(stretch.endFrame, recorded);
    for (std::int64_t frame = from; frame < end; ++frame) {
      for (int channel = 0; channel < channels_; ++channel) {
        // Samples are interleaved by channel, and one channel above the threshold is enough. The
        // comparison is strict, so digital silence does not count even at a threshold of 0.
        if (std::fabs(samples_[frame * channels_ + channel]) > threshold) {
          return static_cast<std::int64_t>(stretch.startNs + frame * nsPerFrame);
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace brimbel::bench
