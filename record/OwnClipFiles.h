#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "record/OwnClipStore.h"

namespace brimbel {

// The own-clips folder's files as each system writes them safely: PosixOwnClipStore.cpp,
// Win32OwnClipStore.cpp.

// A temporary file's name is these around a random number: never one of the clip names, so that
// the player never reads one left behind by a kill.
inline constexpr std::string_view kTemporaryPrefix = ".brimbel-record-";
inline constexpr std::string_view kTemporarySuffix = ".part";

// Makes the folder and its parents where they are missing.
StoreOutcome MakeClipFolder(const std::filesystem::path& folder);

// Writes the bytes whole to a new temporary file in the folder, flushes it to the disk and
// renames it over the file of that name, then flushes the folder; on failure the temporary file
// is removed and the earlier file is as it was.
StoreOutcome ReplaceClipFile(const std::filesystem::path& folder, std::string_view name,
                             std::span<const std::uint8_t> bytes);

// Removes the file of that name, if there is one.
StoreOutcome RemoveClipFile(const std::filesystem::path& folder, std::string_view name);

}  // namespace brimbel
