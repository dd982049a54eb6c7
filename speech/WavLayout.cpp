/*
 * Walks the RIFF chunks of a WAV held in memory and returns views into that same memory, so a
 * result is usable only while the caller's bytes live. Each chunk's bounds are checked before its
 * body is touched, and its tag then decides where it goes. The format chunk's verdict is held back
 * until the walk ends, so damage found in the structure is reported ahead of an unsupported
 * encoding. The byte readers check no bounds and rely on the size tests made before them.
 */
#include "speech/WavLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace brimbel {
namespace {

constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kPlainFormatBytes = 16;
// WAVE_FORMAT_EXTENSIBLE carries the real encoding in its sub-format, 24 bytes into the chunk.
constexpr std::size_t kExtensibleFormatBytes = 40;
constexpr std::size_t kSubFormatOffset = 24;
constexpr std::uint16_t kExtensible = 0xFFFE;

// PCM, MS ADPCM, IEEE float, A-law, µ-law, IMA ADPCM, GSM 6.10.
constexpr std::array<std::uint16_t, 7> kPlayableEncodings = {0x0001, 0x0002, 0x0003, 0x0006,
                                                             0x0007, 0x0011, 0x0031};

// Little-endian whatever the host's order: 24 08 00 00 gives 0x824. Each byte is widened before
// its shift, since 0x80 or more moved up 24 bits would not fit a signed int.
std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

bool HasTag(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

ClipFault CheckFormatChunk(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < kPlainFormatBytes) return ClipFault::kDamagedHeader;
  std::uint16_t encoding = Read16(chunk, 0);
  if (encoding == kExtensible) {
    if (chunk.size() < kExtensibleFormatBytes) return ClipFault::kDamagedHeader;
    encoding = Read16(chunk, kSubFormatOffset);
  }
  return std::ranges::find(kPlayableEncodings, encoding) == kPlayableEncodings.end()
             ? ClipFault::kUnsupportedEncoding
             : ClipFault::kNone;
}

WavLayout Faulty(ClipFault fault) {
  WavLayout layout;
  layout.fault = fault;
  return layout;
}

}  // namespace

WavLayout CheckWavLayout(std::span<const std::uint8_t> file) {
  if (file.empty()) return Faulty(ClipFault::kEmpty);
  if (file.size() < kRiffHeaderBytes || !HasTag(file, 0, "RIFF") || !HasTag(file, 8, "WAVE")) {
    return Faulty(ClipFault::kNotWav);
  }
  // The size field leaves out its own tag and itself, so a 44-byte file states 36. The 64-bit sum
  // cannot wrap, even for 0xFFFFFFFF.
  const std::uint64_t riffEnd = std::uint64_t{Read32(file, 4)} + kChunkHeaderBytes;
  if (riffEnd > file.size()) return Faulty(ClipFault::kCutShort);

  WavLayout layout;
  std::optional<ClipFault> format;
  std::uint64_t offset = kRiffHeaderBytes;
  while (offset + kChunkHeaderBytes <= riffEnd) {
    const std::uint64_t size = Read32(file, offset + 4);
    const std::uint64_t body = offset + kChunkHeaderBytes;
    if (body + size > riffEnd) return Faulty(ClipFault::kCutShort);
    const auto chunk = file.subspan(body, size);
    // Chunks are padded to an even length; the last one's padding may be missing.
    const std::uint64_t next = std::min(body + size + (size & 1), riffEnd);
    const auto whole = file.subspan(offset, next - offset);
    if (HasTag(file, offset, "fmt ")) {
      // The format must come once and before the data.
      if (format || !layout.dataChunk.empty()) return Faulty(ClipFault::kDamagedHeader);
      format = CheckFormatChunk(chunk);
      layout.formatChunk = whole;
    } else if (HasTag(file, offset, "data")) {
      if (!format || !layout.dataChunk.empty()) return Faulty(ClipFault::kDamagedHeader);
      // The header is kept in the view, so even a data chunk of size 0 is not empty() and counts
      // as found.
      layout.dataChunk = file.subspan(offset, kChunkHeaderBytes + size);
    } else if (HasTag(file, offset, "fact") && size >= 4) {
      layout.factFrames = Read32(chunk, 0);
      layout.factChunk = whole;
    }
    offset = next;
  }
  if (!format || layout.dataChunk.empty()) return Faulty(ClipFault::kDamagedHeader);
  // With an unsupported encoding the chunk views are still filled in.
  layout.fault = *format;
  return layout;
}

}  // namespace brimbel
