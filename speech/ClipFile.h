#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "speech/ClipFault.h"
#include "speech/ClipLimits.h"

namespace brimbel {

// A clip file's bytes, or why there are none.
struct ClipFileContent {
  std::vector<std::uint8_t> bytes;
  ClipFault fault = ClipFault::kNone;

  static ClipFileContent Refused(ClipFault why) { return {{}, why}; }
};

// The whole content of a regular file of at most maxBytes. Anything else (missing, a directory,
// a FIFO, a device) is refused without blocking: a FIFO with no writer would otherwise hold the
// reader forever. One file for each system's way to a file: PosixClipFile.cpp, Win32ClipFile.cpp.
ClipFileContent LoadClipFile(const std::filesystem::path& path,
                             std::size_t maxBytes = kMaxClipFileBytes);

// The same content, or nothing when the file is refused.
std::optional<std::vector<std::uint8_t>> ReadClipFile(const std::filesystem::path& path,
                                                      std::size_t maxBytes = kMaxClipFileBytes);

}  // namespace brimbel
