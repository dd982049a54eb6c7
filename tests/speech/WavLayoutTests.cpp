/*
 * Builds small WAV files byte by byte in memory and checks what CheckWavLayout reports about each
 * one: a fault, the frame count of a fact chunk and the chunks it picks out. The helpers nest: Put
 * and PutTag append fields, Chunk wraps a body in a tag and size, and Riff joins finished chunks
 * behind the file header. The table then varies one trait at a time, such as chunk order, format
 * size or encoding, against the expected fault. A separate test compares the picked chunks byte
 * for byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "speech/ClipFault.h"
#include "speech/WavLayout.h"

namespace brimbel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low size bytes of value, least significant first, as RIFF stores numbers: 8000
// (0x1F40) in 4 bytes becomes 40 1F 00 00.
void Put(Bytes& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(Bytes& bytes, std::string_view tag) {
  bytes.insert(bytes.end(), tag.begin(), tag.end());
}

// A chunk with its header; the pad byte of an odd size is left to the caller.
Bytes Chunk(std::string_view tag, const Bytes& body) {
  Bytes chunk;
  PutTag(chunk, tag);
  // The size counts the body alone, neither the 8 header bytes nor a pad byte.
  Put(chunk, static_cast<std::uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

// A format chunk's body: 16-bit mono at 8000 Hz in the given encoding.
Bytes Format(std::uint16_t encoding, std::size_t size = 16) {
  Bytes body;
  Put(body, encoding, 2);
  Put(body, 1, 2);
  Put(body, 8000, 4);
  // Bytes per second and, next, bytes per frame follow from the rate and sample width: 8000 frames
  // of 2 bytes make 16000.
  Put(body, 16000, 4);
  Put(body, 2, 2);
  Put(body, 16, 2);
  // The fields above fill 16 bytes. A size of 14 cuts off the bits per sample, while 24 adds eight
  // zero bytes.
  body.resize(size);
  return body;
}

Bytes Extensible(std::uint16_t subFormat) {
  // The 24 bytes end just where the sub-format begins, so the real encoding lands at offset 24.
  // The resize then fills the body with zeros to the 40 bytes of an extensible format.
  Bytes body = Format(0xFFFE, 24);
  Put(body, subFormat, 2);
  body.resize(40);
  return body;
}

// A RIFF/WAVE file of the given chunks, its RIFF size changed by riffSizeChange.
Bytes Riff(const std::vector<Bytes>& chunks, std::int64_t riffSizeChange = 0,
           std::string_view form = "WAVE") {
  Bytes content;
  PutTag(content, form);
  for (const Bytes& chunk : chunks) content.insert(content.end(), chunk.begin(), chunk.end());
  Bytes file;
  PutTag(file, "RIFF");
  // The RIFF size covers the form tag and the chunks but not its own 8 header bytes. The sum is
  // signed so that a change of -1 can shorten it.
  Put(file, static_cast<std::uint32_t>(static_cast<std::int64_t>(content.size()) + riffSizeChange),
      4);
  file.insert(file.end(), content.begin(), content.end());
  return file;
}

// The parentheses matter: this is a hundred zero bytes, where braces would make two. The even
// length needs no pad byte.
const Bytes kSamples(100, 0);

struct LayoutCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  std::string name;
  Bytes file;
  ClipFault fault;
  // Empty means that no count is expected, which differs from a count of zero.
  std::optional<std::uint32_t> factFrames;
  friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
};

class WavLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WavLayoutTest, AcceptsOnlyWholeWavFilesOfAPlayableEncoding) {
  const WavLayout layout = CheckWavLayout(GetParam().file);
  // Comparing the texts makes a mismatch print them instead of raw enum values.
  EXPECT_EQ(ClipFaultText(layout.fault), ClipFaultText(GetParam().fault));
  EXPECT_EQ(layout.factFrames, GetParam().factFrames);
}

// Adds the pad byte after the size was written, so the size stays odd: a 3-byte body still says 3
// but takes 12 bytes with header and pad.
Bytes Padded(Bytes chunk) {
  chunk.push_back(0);
  return chunk;
}

// In the size cases the content is 4 + 24 + 108 = 136 bytes. A change of +1 claims 137, one more
// than the file holds; -1 claims 135, so the data chunk ends one byte past the RIFF chunk. The
// fact bytes 39 05 00 00 read as 0x0539, or 1337.
INSTANTIATE_TEST_SUITE_P(
    Files, WavLayoutTest,
    ::testing::Values(
        LayoutCase{
            "Pcm", Riff({Chunk("fmt ", Format(1)), Chunk("data", kSamples)}), ClipFault::kNone, {}},
        LayoutCase{"OddChunksPadded",
                   Riff({Chunk("fmt ", Format(1)), Padded(Chunk("LIST", Bytes(3))),
                         Chunk("data", Bytes(7))}),
                   ClipFault::kNone,
                   {}},
        LayoutCase{"FactChunk",
                   Riff({Chunk("fmt ", Format(0x11)), Chunk("fact", {0x39, 0x05, 0, 0}),
                         Chunk("data", kSamples)}),
                   ClipFault::kNone, 1337},
        LayoutCase{"ExtensiblePcm",
                   Riff({Chunk("fmt ", Extensible(1)), Chunk("data", kSamples)}),
                   ClipFault::kNone,
                   {}},
        LayoutCase{"ExtensibleMp3",
                   Riff({Chunk("fmt ", Extensible(0x55)), Chunk("data", kSamples)}),
                   ClipFault::kUnsupportedEncoding,
                   {}},
        LayoutCase{"ExtensibleTooShort",
                   Riff({Chunk("fmt ", Format(0xFFFE, 24)), Chunk("data", kSamples)}),
                   ClipFault::kDamagedHeader,
                   {}},
        LayoutCase{"Mp3",
                   Riff({Chunk("fmt ", Format(0x55)), Chunk("data", kSamples)}),
                   ClipFault::kUnsupportedEncoding,
                   {}},
        LayoutCase{"ShortFormat",
                   Riff({Chunk("fmt ", Format(1, 14)), Chunk("data", kSamples)}),
                   ClipFault::kDamagedHeader,
                   {}},
        LayoutCase{"DataBeforeFormat",
                   Riff({Chunk("data", kSamples), Chunk("fmt ", Format(1))}),
                   ClipFault::kDamagedHeader,
                   {}},
        LayoutCase{
            "TwoFormats",
            Riff({Chunk("fmt ", Format(1)), Chunk("fmt ", Format(1)), Chunk("data", kSamples)}),
            ClipFault::kDamagedHeader,
            {}},
        LayoutCase{"NoData", Riff({Chunk("fmt ", Format(1))}), ClipFault::kDamagedHeader, {}},
        LayoutCase{"RiffSizeBeyondTheFile",
                   Riff({Chunk("fmt ", Format(1)), Chunk("data", kSamples)}, 1),
                   ClipFault::kCutShort,
                   {}},
        LayoutCase{"DataBeyondTheRiff",
                   Riff({Chunk("fmt ", Format(1)), Chunk("data", kSamples)}, -1),
                   ClipFault::kCutShort,
                   {}},
        LayoutCase{"NotWave",
                   Riff({Chunk("fmt ", Format(1)), Chunk("data", kSamples)}, 0, "AVI "),
                   ClipFault::kNotWav,
                   {}},
        LayoutCase{"Empty", {}, ClipFault::kEmpty, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The decoder is handed these three chunks alone: lists, cues and whatever lies past the RIFF
// chunk never reach it.
TEST(WavLayoutChunksTest, AreTheFormatFactAndDataChunksAlone) {
  const Bytes format = Chunk("fmt ", Format(0x11));
  const Bytes fact = Chunk("fact", {0x39, 0x05, 0, 0});
  const Bytes data = Chunk("data", Bytes(7, 1));
  // Each body that must be left out has its own filler byte, so a stray one shows up in a
  // comparison.
  Bytes file = Riff(
      {Padded(Chunk("LIST", Bytes(5, 0xff))), format, Chunk("cue ", Bytes(8, 0xee)), fact, data});
  // Appended after Riff wrote its size, so this chunk lies outside the RIFF chunk. It directly
  // follows the odd data chunk, so taking one byte too many there would pick up its L.
  const Bytes beyond = Chunk("LIST", Bytes(20, 0xdd));
  file.insert(file.end(), beyond.begin(), beyond.end());

  const WavLayout layout = CheckWavLayout(file);
  // Stops here on a fault, before the chunk ranges are read.
  ASSERT_EQ(ClipFaultText(layout.fault), ClipFaultText(ClipFault::kNone));
  // The expected bytes come from Chunk, so the range must include the 8-byte header.
  EXPECT_EQ(Bytes(layout.formatChunk.begin(), layout.formatChunk.end()), format);
  EXPECT_EQ(Bytes(layout.factChunk.begin(), layout.factChunk.end()), fact);
  // The data chunk's missing pad byte is not made up.
  EXPECT_EQ(Bytes(layout.dataChunk.begin(), layout.dataChunk.end()), data);
}

}  // namespace
}  // namespace brimbel
