/*
 * Walks a WAV file's RIFF chunks one by one and records where the format, fact and data chunks
 * lie, refusing a file whose sizes or chunk order don't hold. The walk asks a ClipBytes for small
 * pieces, so the same code serves a file on disk and one in memory, which CheckWavLayout wraps and
 * then cuts into spans. Structural faults end the walk at once with no places filled in; an
 * unsupported encoding is reported only after the walk, with the places kept.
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

// Little-endian, and the caller must make sure four bytes follow offset. Each byte is widened to
// unsigned first, so that a top byte of 0x80 or more is not shifted into an int's sign bit.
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

// Takes the chunk's body without its header. An encoding of 0xFFFE in a 16-byte body is damaged,
// as the sub-format is out of reach; in a 40-byte one with 01 00 at byte 24 it counts as 0x0001
// and passes.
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

WavChunks Faulty(ClipFault fault) {
  WavChunks chunks;
  chunks.fault = fault;
  return chunks;
}

}  // namespace

WavChunks FindWavChunks(ClipBytes& file) {
  // A short read past checked sizes is a failing file, which tells its own fault.
  const auto failed = [&file] {
    return Faulty(file.fault() != ClipFault::kNone ? file.fault() : ClipFault::kCutShort);
  };
  if (file.fault() != ClipFault::kNone) return Faulty(file.fault());
  if (file.Size() == 0) return Faulty(ClipFault::kEmpty);
  std::array<std::uint8_t, kRiffHeaderBytes> riff{};
  if (file.ReadAt(0, riff) < riff.size() || !HasTag(riff, 0, "RIFF") || !HasTag(riff, 8, "WAVE")) {
    // A file of 5 bytes that reads without a fault is simply no WAV; a failing read must not be
    // told as that.
    if (file.fault() != ClipFault::kNone) return failed();
    return Faulty(ClipFault::kNotWav);
  }
  // The RIFF size leaves out its own 8-byte header: a field of 41 ends the file at 49. Summed in
  // 64 bits, a field near 4 GiB cannot wrap round and pass the check below. Bytes after riffEnd
  // are ignored.
  const std::uint64_t riffEnd = std::uint64_t{Read32(riff, 4)} + kChunkHeaderBytes;
  if (riffEnd > file.Size()) return Faulty(ClipFault::kCutShort);

  WavChunks chunks;
  std::optional<ClipFault> format;
  std::uint64_t offset = kRiffHeaderBytes;
  // Fewer than 8 bytes left over cannot hold a header and are passed over.
  while (offset + kChunkHeaderBytes <= riffEnd) {
    std::array<std::uint8_t, kChunkHeaderBytes> header{};
    if (file.ReadAt(offset, header) < header.size()) return failed();
    const std::uint64_t size = Read32(header, 4);
    const std::uint64_t body = offset + kChunkHeaderBytes;
    if (body + size > riffEnd) return Faulty(ClipFault::kCutShort);
    // Chunks are padded to an even length; the last one's padding may be missing.
    const std::uint64_t next = std::min(body + size + (size & 1), riffEnd);
    const WavChunkPlace whole{offset, next - offset};
    if (HasTag(header, 0, "fmt ")) {
      if (format || chunks.dataChunk.size != 0) return Faulty(ClipFault::kDamagedHeader);
      std::array<std::uint8_t, kExtensibleFormatBytes> start{};
      const std::size_t wanted = std::min<std::uint64_t>(size, start.size());
      if (file.ReadAt(body, std::span(start).first(wanted)) < wanted) return failed();
      // Kept rather than returned, so that a file both cut short and of an unsupported encoding is
      // told as cut short.
      format = CheckFormatChunk(std::span(start).first(wanted));
      chunks.formatChunk = whole;
    } else if (HasTag(header, 0, "data")) {
      if (!format || chunks.dataChunk.size != 0) return Faulty(ClipFault::kDamagedHeader);
      // Counting the header makes the size at least 8 even for a chunk without samples, so size 0
      // can stand for "not seen yet" in the checks here and after the loop.
      chunks.dataChunk = {offset, kChunkHeaderBytes + size};
    } else if (HasTag(header, 0, "fact") && size >= 4) {
      std::array<std::uint8_t, 4> frames{};
      if (file.ReadAt(body, frames) < frames.size()) return failed();
      chunks.factFrames = Read32(frames, 0);
      chunks.factChunk = whole;
    }
    // With riffEnd 49, a data chunk at 36 of size 5 has its body at 44 and would be padded to 50;
    // next is held to 49 and the walk ends. Each step moves on by at least the 8 header bytes.
    offset = next;
  }
  if (!format || chunks.dataChunk.size == 0) return Faulty(ClipFault::kDamagedHeader);
  chunks.fault = *format;
  return chunks;
}

WavLayout CheckWavLayout(std::span<const std::uint8_t> file) {
  MemoryClipBytes bytes(file);
  const WavChunks chunks = FindWavChunks(bytes);
  // A chunk not found has place {0, 0} and becomes an empty span. The spans point into the
  // caller's bytes, which must outlive the layout.
  const auto part = [file](WavChunkPlace place) { return file.subspan(place.offset, place.size); };
  WavLayout layout;
  layout.fault = chunks.fault;
  layout.factFrames = chunks.factFrames;
  layout.formatChunk = part(chunks.formatChunk);
  layout.factChunk = part(chunks.factChunk);
  layout.dataChunk = part(chunks.dataChunk);
  return layout;
}

}  // namespace brimbel
