#pragma once

#include <cstddef>

namespace brimbel {

// What a clip may be. A clip longer than kMaxClipSeconds, or outside these rates and channel
// counts, is refused before its samples are decoded.
inline constexpr int kMaxClipSeconds = 30;
inline constexpr int kMinClipRate = 8000;
inline constexpr int kMaxClipRate = 192000;
inline constexpr int kMaxClipChannels = 2;

// The largest file a clip that is accepted can need: the longest clip at the highest rate in
// stereo 64-bit float, with room for metadata chunks. Bigger files are not even read.
inline constexpr std::size_t kMaxClipSampleBytes = 8;
inline constexpr std::size_t kClipHeaderSlack = 1024 * 1024;
inline constexpr std::size_t kMaxClipFileBytes = static_cast<std::size_t>(kMaxClipSeconds) *
                                                     kMaxClipRate * kMaxClipChannels *
                                                     kMaxClipSampleBytes +
                                                 kClipHeaderSlack;

}  // namespace brimbel
