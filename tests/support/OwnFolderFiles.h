#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/SentenceSamples.h"

namespace brimbel::testing {

// A square wave of the given height, a clip any reader can tell from another.
inline std::vector<SentenceSample> Tone(std::size_t frames, int height) {
  std::vector<SentenceSample> clip(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    clip[i] = static_cast<SentenceSample>((i / 20) % 2 == 0 ? height : -height);
  }
  return clip;
}

// What the player would play from the folder under that name: nothing if it would not.
inline std::vector<SentenceSample> Played(const std::filesystem::path& folder,
                                          std::string_view name) {
  const ClipFileContent file = LoadClipFile(folder / name);
  return file.fault == ClipFault::kNone ? DecodeClip(file.bytes) : std::vector<SentenceSample>{};
}

inline std::set<std::string> FolderContents(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace brimbel::testing
