/*
 * Reads a whole regular file of at most maxBytes into memory, or tells by a ClipFault why not. The
 * checks are made on the opened descriptor, not on the path, so they hold for the very file that
 * is read.
 */
#include "speech/ClipFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace brimbel {
namespace {

// Owns the descriptor, so that every return below closes it; a negative one, from a failed open,
// is left alone.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ClipFileContent LoadClipFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK makes opening a FIFO return at once; fstat then turns it away.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    return ClipFileContent::Refused(errno == ENOENT || errno == ENOTDIR ? ClipFault::kMissing
                                                                        : ClipFault::kUnreadable);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return ClipFileContent::Refused(ClipFault::kUnreadable);
  // A directory opens read-only without error and is turned away here.
  if (!S_ISREG(status.st_mode)) return ClipFileContent::Refused(ClipFault::kNotAFile);
  if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > maxBytes) {
    return ClipFileContent::Refused(ClipFault::kFileTooLarge);
  }

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A read may give less than asked: of 1000 bytes, 600 may come first and 400 on the next pass.
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0) return ClipFileContent::Refused(ClipFault::kUnreadable);
    // The file has shrunk since fstat; the resize below drops the unfilled rest.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  ClipFileContent content;
  content.bytes = std::move(bytes);
  return content;
}

}  // namespace brimbel
