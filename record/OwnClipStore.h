#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "speech/SentenceSamples.h"

namespace brimbel {

// Where one word's clip comes from.
enum class WordSource {
  kShipped,    // no own clip, or one that does not play
  kOwn,        // an own clip that plays, kept by the recorder
  kOwnByHand,  // an own clip that plays, put there some other way: replaced only after asking
};

// How writing to or removing from the own-clips folder ended.
enum class StoreOutcome {
  kDone,
  kCannotWrite,  // the folder cannot be made or written: read-only, no permission
  kDiskFull,
};

// The own-clips folder as the recorder sees it. Every write goes to a temporary file in the
// folder, made whole and flushed, then renamed over the word's file, so that a crash, a kill or
// a full disk leaves either the earlier clip or the new one, never half a file. The folder is
// made at the first Keep; on failure nothing in it has changed.
class OwnClipStore {
 public:
  explicit OwnClipStore(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // `clipName` is one of the 29 names, such as "multiplied by.wav".
  WordSource SourceOf(std::string_view clipName) const;
  // Writes the clip as 16-bit mono WAV at kSentenceRate over any clip of that name.
  StoreOutcome Keep(std::string_view clipName, std::span<const SentenceSample> clip);
  StoreOutcome Remove(std::string_view clipName);
  StoreOutcome RemoveAll();

 private:
  std::filesystem::path folder_;
};

}  // namespace brimbel
