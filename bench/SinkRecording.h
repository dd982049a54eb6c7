#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace brimbel::bench {

// What a sound server's pipe sink played, and when. The sink writes each block of 32-bit float
// frames into its pipe as it starts to play it, paced by the system clock; the recorder keeps
// the frames and, for every read, the monotonic time it returned and how many bytes had come by
// then. A run of reads without a pause is one stretch of the sink's timeline: frame n of it is
// played at start + n / rate, and since a read can only come late, the earliest of the reads'
// (arrival - first frame / rate) is the stretch's start, to within the recorder's own wake-up.
class SinkRecording {
 public:
  SinkRecording(const std::filesystem::path& frames, const std::filesystem::path& reads, int rate,
                int channels);

  // When the first frame played at or after `afterNs` with a sample above `threshold` was played,
  // in monotonic nanoseconds.
  std::optional<std::int64_t> OnsetAfter(std::int64_t afterNs, float threshold) const;

 private:
  struct Stretch {
    std::int64_t firstFrame;
    std::int64_t endFrame;
    double startNs;  // when frame 0 of the recording would have played, on this stretch's line
  };

  std::vector<float> samples_;
  std::vector<Stretch> stretches_;
  int rate_;
  int channels_;
};

}  // namespace brimbel::bench
