/*
 * Reduces LoadClipFile to bytes or nothing; the reason for a refusal is dropped here, so callers
 * that report it need LoadClipFile.
 */
#include "speech/ClipFile.h"

#include <utility>

namespace brimbel {

std::optional<std::vector<std::uint8_t>> ReadClipFile(const std::filesystem::path& path,
                                                      std::size_t maxBytes) {
  ClipFileContent content = LoadClipFile(path, maxBytes);
  if (content.fault != ClipFault::kNone) return std::nullopt;
  return std::move(content.bytes);
}

}  // namespace brimbel
