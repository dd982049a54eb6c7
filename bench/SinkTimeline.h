#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace brimbel::bench {

// What a sound server's pipe sink played, and when. The sink writes each block of 32-bit float
// frames into its pipe as it starts to play it, paced by the system clock; the recorder keeps
// the frames and, for every read, the monotonic time it returned and how many bytes had come by
// then. Frame n is played at start + n / rate, where start is the same for the blocks around it:
// a read can only come late, so the earliest of (arrival - first frame / rate) over the reads
// within 100 ms either side is start, to within the recorder's own wake-up. Only that near:
// PipeWire's timer driver skips a cycle when it wakes too late, and every later frame is then
// played one cycle later than the ones before it were. A frame is never taken as played before
// its read returned: a sink that woke late (PulseAudio's catches up with several blocks at once)
// would have left a sound card without samples meanwhile. So a time is never early, and late by
// at most the recorder's own wake-up, which the reads' lateness shows.
class SinkTimeline {
 public:
  SinkTimeline(const std::filesystem::path& frames, const std::filesystem::path& reads, int rate,
               int channels);

  // When the first frame played at or after `afterNs` with a sample above `threshold` was played,
  // in monotonic nanoseconds.
  std::optional<std::int64_t> OnsetAfter(std::int64_t afterNs, float threshold) const;
  // How much later than its neighbours' line each read returned, in ms: how late the recorder
  // woke beyond the best of its neighbours.
  std::vector<double> ReadLateness() const;

 private:
  struct Read {
    std::int64_t arrivalNs;
    std::int64_t firstFrame;
    std::int64_t endFrame;
    double startNs = 0;  // when frame 0 would have been played, on the line through this read
  };

  std::vector<float> samples_;
  std::vector<Read> reads_;
  int rate_;
  int channels_;
};

}  // namespace brimbel::bench
