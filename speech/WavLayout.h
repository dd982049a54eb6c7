#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "speech/ClipFault.h"

namespace brimbel {

struct WavLayout {
  ClipFault fault = ClipFault::kNone;
  // The sound's length in frames from the fact chunk, when the file has one.
  std::optional<std::uint32_t> factFrames;
  // The chunks a decoder needs, each with its header: the format chunk and the fact chunk (empty
  // when the file has none) with their padding, and the data chunk.
  std::span<const std::uint8_t> formatChunk;
  std::span<const std::uint8_t> factChunk;
  std::span<const std::uint8_t> dataChunk;
};

// Checks a WAV file's RIFF chunks before any decoder reads it: every chunk must lie inside the
// file (a file cut short or with a lying size is refused rather than half played), there must be
// a format and a data chunk, and the encoding must be one the player takes. Other containers,
// and encodings such as MP3 wrapped in a WAV, never reach the decoder.
WavLayout CheckWavLayout(std::span<const std::uint8_t> file);

}  // namespace brimbel
