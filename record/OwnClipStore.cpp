/*
 * Stores recorded clips in one folder as WAV files and tells them from clips that came there some
 * other way. Keep builds the whole file in memory and leaves the disk work to the functions of
 * OwnClipFiles.h. SourceOf goes the other way: it decodes the file, then walks its chunks for the
 * mark that WavBytes wrote. Nothing is remembered but the folder's path, so each answer comes from
 * the files as they are at that moment.
 */
#include "record/OwnClipStore.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>
#include <vector>

#include "record/OwnClipFiles.h"
#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"

namespace brimbel {
namespace {

// The recorder names itself in each file it writes, in the WAV file's INFO list as the software
// that made it: a file without it was put in the folder some other way.
constexpr std::string_view kMaker = "brimbel-record";
// A four-byte tag and a four-byte size; the size does not count these eight bytes.
constexpr std::size_t kChunkHeaderBytes = 8;

void Put(std::vector<std::uint8_t>& bytes, std::string_view tag) {
  bytes.insert(bytes.end(), tag.begin(), tag.end());
}

// Low byte first, as RIFF has it, whatever the machine's own order: 0x0102 is written as 02 01.
void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller must make sure that four bytes lie at the offset. Each byte is widened before its
// shift, so the top one cannot run into the sign bit of an int.
std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// A tag that would run past the end is no match, so short files and bodies need no check of their
// own.
bool HasTag(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view tag) {
  return offset + tag.size() <= bytes.size() &&
         std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The chunks from `offset` to `end`, each handed to `visit` with its tag's offset and its body.
template <typename Visit>
void ForEachChunk(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t end,
                  Visit visit) {
  while (offset + kChunkHeaderBytes <= end) {
    const std::size_t size = Read32(bytes, offset + 4);
    const std::size_t body = offset + kChunkHeaderBytes;
    // A size reaching past the end, as in a file cut short, ends the walk. The loop's condition
    // keeps end - body from going below zero.
    if (size > end - body) return;
    visit(offset, bytes.subspan(body, size));
    // Bodies of odd length are followed by a pad byte: a body of 5 moves the offset on by 8 + 5 +
    // 1 = 14.
    offset = body + size + (size & 1);
  }
}

bool MadeByRecorder(std::span<const std::uint8_t> file) {
  if (!HasTag(file, 0, "RIFF") || !HasTag(file, 8, "WAVE")) return false;
  bool made = false;
  // The chunks start at 12, after "RIFF", the size and "WAVE".
  ForEachChunk(file, 12, file.size(), [&](std::size_t tag, std::span<const std::uint8_t> list) {
    if (!HasTag(file, tag, "LIST") || !HasTag(list, 0, "INFO")) return;
    // Offsets in here count from the start of the list's body, so the fields begin at 4, after
    // "INFO". Only the start of the text is compared, which leaves its closing NUL and padding out
    // of account.
    ForEachChunk(list, 4, list.size(), [&](std::size_t field, std::span<const std::uint8_t> text) {
      made = made || (HasTag(list, field, "ISFT") && HasTag(text, 0, kMaker));
    });
  });
  return made;
}

// 16-bit mono PCM at the sentence rate, with the recorder's mark.
std::vector<std::uint8_t> WavBytes(std::span<const SentenceSample> clip) {
  // The 14 characters of kMaker grow to (14 + 2) & ~1 = 16 bytes, which makes the LIST body 4 + 8
  // + 16 = 28.
  std::string maker(kMaker);
  // The text ends with its NUL and is padded to an even length.
  maker.resize((maker.size() + 2) & ~std::size_t{1}, '\0');
  const auto infoBytes = static_cast<std::uint32_t>(4 + kChunkHeaderBytes + maker.size());
  const auto dataBytes = static_cast<std::uint32_t>(clip.size() * sizeof(SentenceSample));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(64 + maker.size() + dataBytes);
  Put(bytes, "RIFF");
  // Counts all that follows this field: 4 for "WAVE", 24 for the format chunk, 36 for the list and
  // 8 + dataBytes for the samples, so 72 for an empty clip. A chunk added below must be added here
  // too.
  Put32(bytes, 4 + (kChunkHeaderBytes + 16) + (kChunkHeaderBytes + infoBytes) +
                   (kChunkHeaderBytes + dataBytes));
  Put(bytes, "WAVE");
  Put(bytes, "fmt ");
  Put32(bytes, 16);
  Put16(bytes, 1);
  Put16(bytes, kSentenceChannels);
  Put32(bytes, kSentenceRate);
  Put32(bytes, kSentenceRate * kSentenceChannels * sizeof(SentenceSample));
  Put16(bytes, kSentenceChannels * sizeof(SentenceSample));
  Put16(bytes, sizeof(SentenceSample) * 8);
  Put(bytes, "LIST");
  Put32(bytes, infoBytes);
  Put(bytes, "INFO");
  Put(bytes, "ISFT");
  Put32(bytes, static_cast<std::uint32_t>(maker.size()));
  Put(bytes, maker);
  // The 16-bit samples always fill an even number of bytes, so no pad byte follows them.
  Put(bytes, "data");
  Put32(bytes, dataBytes);
  for (const SentenceSample sample : clip) Put16(bytes, static_cast<std::uint16_t>(sample));
  return bytes;
}

bool IsClipName(std::string_view name) {
  return std::ranges::find(kClipSet, name) != kClipSet.end();
}

// Temporary files that a kill left behind, which no one else reads.
void RemoveLeftovers(const std::filesystem::path& folder) {
  std::error_code error;
  // Gathered first and removed after the walk, so that the folder does not change under the
  // iterator.
  std::vector<std::filesystem::path> leftovers;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with(kTemporaryPrefix) && name.ends_with(kTemporarySuffix)) {
      leftovers.push_back(entry->path());
    }
  }
  // Errors are dropped: a leftover that cannot be removed does not keep a new clip from being
  // written.
  for (const std::filesystem::path& leftover : leftovers) std::filesystem::remove(leftover, error);
}

}  // namespace

OwnClipStore::OwnClipStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

WordSource OwnClipStore::SourceOf(std::string_view clipName) const {
  const ClipFileContent file = LoadClipFile(folder_ / clipName);
  // Checked before the mark, so a recorder's file that no longer decodes counts as kShipped, not
  // kOwn.
  if (file.fault != ClipFault::kNone || DecodeClip(file.bytes).empty()) return WordSource::kShipped;
  return MadeByRecorder(file.bytes) ? WordSource::kOwn : WordSource::kOwnByHand;
}

StoreOutcome OwnClipStore::Keep(std::string_view clipName, std::span<const SentenceSample> clip) {
  if (!IsClipName(clipName)) return StoreOutcome::kCannotWrite;
  if (const StoreOutcome made = MakeClipFolder(folder_); made != StoreOutcome::kDone) return made;
  // Comes once the folder is there to walk, and before ReplaceClipFile makes a new file with a
  // name of the same pattern.
  RemoveLeftovers(folder_);
  return ReplaceClipFile(folder_, clipName, WavBytes(clip));
}

StoreOutcome OwnClipStore::Remove(std::string_view clipName) {
  if (!IsClipName(clipName)) return StoreOutcome::kCannotWrite;
  return RemoveClipFile(folder_, clipName);
}

StoreOutcome OwnClipStore::RemoveAll() {
  StoreOutcome outcome = StoreOutcome::kDone;
  // Goes on after a failure and reports the first one. Files with names outside kClipSet stay.
  for (const std::string_view name : kClipSet) {
    const StoreOutcome removed = RemoveClipFile(folder_, name);
    if (outcome == StoreOutcome::kDone) outcome = removed;
  }
  return outcome;
}

}  // namespace brimbel
