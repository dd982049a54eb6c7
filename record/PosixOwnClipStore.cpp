#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <system_error>

#include "record/OwnClipFiles.h"

namespace brimbel {
namespace {

StoreOutcome OutcomeOf(int error) {
  return error == ENOSPC || error == EDQUOT ? StoreOutcome::kDiskFull : StoreOutcome::kCannotWrite;
}

// What the folder holds is on the disk once the folder itself is flushed: a rename or a removal
// is not until then.
void FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing, on a full disk, says no more than a failed one.
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

StoreOutcome MakeClipFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return OutcomeOf(error.value());
  // An existing folder that cannot be written is found out here, before any file is made.
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? StoreOutcome::kDone : OutcomeOf(errno);
}

StoreOutcome ReplaceClipFile(const std::filesystem::path& folder, std::string_view name,
                             std::span<const std::uint8_t> bytes) {
  std::random_device random;
  std::filesystem::path temporary;
  int fd = -1;
  while (fd < 0) {
    temporary = folder / (std::string(kTemporaryPrefix) + std::to_string(random()) +
                          std::string(kTemporarySuffix));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return OutcomeOf(errno);
  }
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  // Some file systems tell of a full disk only as the file is closed.
  const bool closed = ::close(fd) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed || ::rename(temporary.c_str(), (folder / name).c_str()) != 0) {
    if (written && closed) error = errno;
    ::unlink(temporary.c_str());
    return OutcomeOf(error);
  }
  FlushFolder(folder);
  return StoreOutcome::kDone;
}

StoreOutcome RemoveClipFile(const std::filesystem::path& folder, std::string_view name) {
  if (::unlink((folder / name).c_str()) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? StoreOutcome::kDone : OutcomeOf(errno);
  }
  FlushFolder(folder);
  return StoreOutcome::kDone;
}

}  // namespace brimbel
