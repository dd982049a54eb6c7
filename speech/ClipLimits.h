#pragma once

#include <cstddef>

namespace brimbel {

// What a clip may be. A clip longer than kMaxClipSeconds, or outside these rates and channel
// counts, is refused from its header, before any of its samples is read. A clip is one word:
// the shipped ones last under 1.6 s and the recorder keeps words of at most 2 s, so 3 s leaves a
// word recorded by hand room for some silence either side, while the 29 clips the player holds
// in the sentence format stay under 4 MB and a sentence of six words under 20 s.
inline constexpr int kMaxClipSeconds = 3;
inline constexpr int kMinClipRate = 8000;
inline constexpr int kMaxClipRate = 192000;
inline constexpr int kMaxClipChannels = 2;

// The largest file a clip that is accepted can need: the longest clip at the highest rate in
// stereo 64-bit float, with room for metadata chunks. Bigger files are not even opened further.
inline constexpr std::size_t kMaxClipSampleBytes = 8;
inline constexpr std::size_t kClipHeaderSlack = 1024 * 1024;
inline constexpr std::size_t kMaxClipFileBytes = static_cast<std::size_t>(kMaxClipSeconds) *
                                                     kMaxClipRate * kMaxClipChannels *
                                                     kMaxClipSampleBytes +
                                                 kClipHeaderSlack;

}  // namespace brimbel
