/*
 * Serves byte ranges of a clip from memory or from an open file, cutting each request at the end
 * of the data. LoadClipFile builds on ClipFile to fetch everything at once, and ReadClipFile drops
 * the reason for a refusal.
 */
#include "speech/ClipFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brimbel {

std::size_t MemoryClipBytes::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
  std::memcpy(out.data(), bytes_.data() + offset, count);
  return count;
}

std::size_t ClipFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (fault_ != ClipFault::kNone || offset >= size_) return 0;
  out = out.first(std::min<std::uint64_t>(out.size(), size_ - offset));
  // A request of a whole buffer or more goes straight to the system and leaves the buffer as it
  // was.
  if (out.size() >= kBufferBytes) return ReadFromSystem(offset, out);
  if (offset < bufferOffset_ || offset + out.size() > bufferOffset_ + buffer_.size()) {
    buffer_.resize(kBufferBytes);
    bufferOffset_ = offset;
    // Shrinks to what was really read: at offset 10000 of a 20000-byte file, 10000 bytes remain.
    // After a failed read, count below comes out short or 0.
    buffer_.resize(ReadFromSystem(offset, buffer_));
  }
  const std::uint64_t end = bufferOffset_ + buffer_.size();
  const std::size_t count = offset < end ? std::min<std::uint64_t>(out.size(), end - offset) : 0;
  std::memcpy(out.data(), buffer_.data() + (offset - bufferOffset_), count);
  return count;
}

ClipFileContent LoadClipFile(const std::filesystem::path& path, std::size_t maxBytes) {
  ClipFile file(path, maxBytes);
  if (file.fault() != ClipFault::kNone) return ClipFileContent::Refused(file.fault());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
  bytes.resize(file.ReadAt(0, bytes));
  // Checked again, since the read itself can set the fault; bytes read before it are dropped.
  if (file.fault() != ClipFault::kNone) return ClipFileContent::Refused(file.fault());
  ClipFileContent content;
  content.bytes = std::move(bytes);
  return content;
}

std::optional<std::vector<std::uint8_t>> ReadClipFile(const std::filesystem::path& path,
                                                      std::size_t maxBytes) {
  ClipFileContent content = LoadClipFile(path, maxBytes);
  if (content.fault != ClipFault::kNone) return std::nullopt;
  return std::move(content.bytes);
}

}  // namespace brimbel
