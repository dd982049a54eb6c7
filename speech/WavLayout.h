#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "speech/ClipFault.h"
#include "speech/ClipFile.h"

namespace brimbel {

// Where a chunk lies in its file, from its header on; size 0 for a chunk the file lacks.
struct WavChunkPlace {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct WavChunks {
  ClipFault fault = ClipFault::kNone;
  // The sound's length in frames from the fact chunk, when the file has one.
  std::optional<std::uint32_t> factFrames;
  // The chunks a decoder needs, each with its header: the format chunk and the fact chunk with
  // their padding, and the data chunk.
  WavChunkPlace formatChunk;
  WavChunkPlace factChunk;
  WavChunkPlace dataChunk;
};

// Checks a WAV file's RIFF chunks before any decoder reads it: every chunk must lie inside the
// file (a file cut short or with a lying size is refused rather than half played), there must be
// a format and a data chunk, and the encoding must be one the player takes. Other containers,
// and encodings such as MP3 wrapped in a WAV, never reach the decoder. Of the file it reads the
// RIFF header, each chunk's header and the format and fact chunks; never the samples.
WavChunks FindWavChunks(ClipBytes& file);

// The same for a file in memory, with the chunks as parts of it.
struct WavLayout {
  ClipFault fault = ClipFault::kNone;
  std::optional<std::uint32_t> factFrames;
  std::span<const std::uint8_t> formatChunk;
  std::span<const std::uint8_t> factChunk;
  std::span<const std::uint8_t> dataChunk;
};
WavLayout CheckWavLayout(std::span<const std::uint8_t> file);

}  // namespace brimbel
