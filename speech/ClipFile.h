#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "speech/ClipFault.h"
#include "speech/ClipLimits.h"

namespace brimbel {

// A clip file's bytes as a reader takes them: any part, from any offset, so that the header can
// be judged before the samples are read, and the samples read a block at a time.
class ClipBytes {
 public:
  virtual ~ClipBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies the bytes from offset into out; fewer than asked past the end, or when reading fails.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Why reading failed; kNone while it has not.
  virtual ClipFault fault() const { return ClipFault::kNone; }
};

// Bytes already in memory.
class MemoryClipBytes : public ClipBytes {
 public:
  explicit MemoryClipBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A regular file of at most maxBytes, open for reading; anything else (missing, a folder, a
// FIFO, a device, a loop of links) is refused without blocking: a FIFO with no writer would
// otherwise hold the reader forever. Small reads are served from a buffer of a few KiB, so that
// walking a header chunk by chunk costs few system calls. One file for each system's way to a
// file: PosixClipFile.cpp, Win32ClipFile.cpp.
class ClipFile : public ClipBytes {
 public:
  explicit ClipFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxClipFileBytes);
  ClipFile(const ClipFile&) = delete;
  ClipFile& operator=(const ClipFile&) = delete;
  ~ClipFile() override;

  // Why the file is refused, or why reading it failed; kNone while all is well.
  ClipFault fault() const override { return fault_; }
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  // How many bytes were read from the file itself, buffer included.
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  static constexpr std::size_t kBufferBytes = 16 * 1024;

  // The system's read; sets fault_ when it fails.
  std::size_t ReadFromSystem(std::uint64_t offset, std::span<std::uint8_t> out);

  // A file descriptor, or a Windows HANDLE; -1 for none on both.
  std::intptr_t handle_ = -1;
  ClipFault fault_ = ClipFault::kNone;
  std::uint64_t size_ = 0;
  std::uint64_t bytesRead_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferOffset_ = 0;
};

// Whether names in a folder can be looked up at all: kNone when a clip there would be found or
// found missing; kMissing or kNotAFile when there is no such folder; otherwise why nothing in it
// can be reached (permissions, a loop of links, a path too long).
ClipFault ClipFolderFault(const std::filesystem::path& folder);

// A clip file's bytes, or why there are none.
struct ClipFileContent {
  std::vector<std::uint8_t> bytes;
  ClipFault fault = ClipFault::kNone;

  static ClipFileContent Refused(ClipFault why) { return {{}, why}; }
};

// The whole content of a clip file, read as ClipFile reads it.
ClipFileContent LoadClipFile(const std::filesystem::path& path,
                             std::size_t maxBytes = kMaxClipFileBytes);

// The same content, or nothing when the file is refused.
std::optional<std::vector<std::uint8_t>> ReadClipFile(const std::filesystem::path& path,
                                                      std::size_t maxBytes = kMaxClipFileBytes);

}  // namespace brimbel
