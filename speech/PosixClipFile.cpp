#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "speech/ClipFile.h"

namespace brimbel {
namespace {

ClipFault OpenFault(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ClipFault::kMissing;
    case EACCES:
    case EPERM:
      return ClipFault::kUnreadable;
    case ELOOP:
      return ClipFault::kLinkLoop;
    case ENAMETOOLONG:
      return ClipFault::kPathTooLong;
    default:
      return ClipFault::kReadError;
  }
}

}  // namespace

ClipFile::ClipFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK makes opening a FIFO return at once; fstat then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    fault_ = OpenFault(errno);
    return;
  }
  handle_ = fd;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    fault_ = ClipFault::kReadError;
  } else if (!S_ISREG(status.st_mode)) {
    fault_ = ClipFault::kNotAFile;
  } else if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    fault_ = ClipFault::kFileTooLarge;
  } else {
    size_ = static_cast<std::uint64_t>(status.st_size);
  }
}

ClipFile::~ClipFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::size_t ClipFile::ReadFromSystem(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(static_cast<int>(handle_), out.data() + done, out.size() - done,
                                static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      fault_ = ClipFault::kReadError;
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytesRead_ += done;
  return done;
}

// Looking up "." in the folder needs what looking up a clip's name there needs: every folder on
// the way, searchable, and a path within the system's limits.
ClipFault ClipFolderFault(const std::filesystem::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return OpenFault(errno);
  if (!S_ISDIR(status.st_mode)) return ClipFault::kNotAFile;
  if (::stat((folder / ".").c_str(), &status) != 0) return OpenFault(errno);
  return ClipFault::kNone;
}

}  // namespace brimbel
