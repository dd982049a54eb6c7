#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace brimbel {

// Far more than any spoken word needs, yet small enough that a stray huge file costs little.
inline constexpr std::size_t kMaxClipFileBytes = 16 * 1024 * 1024;

// The whole content of a regular file of at most maxBytes, or nothing. Anything else (missing,
// a directory, a FIFO, a device) is refused without blocking: a FIFO with no writer would
// otherwise hold the reader forever.
std::optional<std::vector<std::uint8_t>> ReadClipFile(const std::filesystem::path& path,
                                                      std::size_t maxBytes = kMaxClipFileBytes);

}  // namespace brimbel
