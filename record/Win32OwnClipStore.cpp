// clang-format off: the Windows headers must come first.
#include <windows.h>
// clang-format on

#include <algorithm>
#include <random>
#include <string>
#include <system_error>

#include "record/OwnClipFiles.h"

namespace brimbel {
namespace {

StoreOutcome OutcomeOf(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? StoreOutcome::kDiskFull
                                                                     : StoreOutcome::kCannotWrite;
}

class File {
 public:
  explicit File(HANDLE handle) : handle_(handle) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }
  HANDLE get() const { return handle_; }
  bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes at most once, and returns true when nothing is open. The destructor ignores the result,
  // so a caller that must know whether the close succeeded calls this itself.
  bool Close() {
    if (!Open()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB takes
    // at least three calls.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (WriteFile(file, bytes.data(), wanted, &written, nullptr) == 0) return false;
    // No progress without an error would loop forever; it is reported as a full disk, which
    // OutcomeOf turns into kDiskFull.
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes = bytes.subspan(written);
  }
  return true;
}

}  // namespace

StoreOutcome MakeClipFolder(const std::filesystem::path& folder) {
  // A folder that already exists is no error, so this can be called before every write.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return error ? StoreOutcome::kCannotWrite : StoreOutcome::kDone;
}

// Writes the bytes under a temporary name in the same folder and then renames that over `name`, so
// a failed write leaves the earlier clip as it was.
StoreOutcome ReplaceClipFile(const std::filesystem::path& folder, std::string_view name,
                             std::span<const std::uint8_t> bytes) {
  std::random_device random;
  std::filesystem::path temporary;
  HANDLE made = INVALID_HANDLE_VALUE;
  while (made == INVALID_HANDLE_VALUE) {
    temporary = folder / (std::string(kTemporaryPrefix) + std::to_string(random()) +
                          std::string(kTemporarySuffix));
    // CREATE_NEW refuses a name already taken, and the loop then draws another; any other error
    // ends it.
    made = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return OutcomeOf(GetLastError());
    }
  }
  File file(made);
  // Flushed before the rename, so the final name is not given to data still waiting in the
  // system's cache.
  const bool written = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get()) != 0;
  // Read before Close, which may overwrite the thread's last error; it matters only when the write
  // or flush failed.
  DWORD error = GetLastError();
  // The handle was opened without sharing, so the file can be neither renamed nor deleted until it
  // is closed.
  const bool closed = file.Close();
  if (written && !closed) error = GetLastError();
  if (!written || !closed ||
      MoveFileExW(temporary.c_str(), (folder / name).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    // Here the rename failed. Its error is taken before DeleteFileW can replace it.
    if (written && closed) error = GetLastError();
    DeleteFileW(temporary.c_str());
    return OutcomeOf(error);
  }
  return StoreOutcome::kDone;
}

StoreOutcome RemoveClipFile(const std::filesystem::path& folder, std::string_view name) {
  if (DeleteFileW((folder / name).c_str()) != 0) return StoreOutcome::kDone;
  const DWORD error = GetLastError();
  // A clip or folder that is already gone counts as removed, so removing twice succeeds.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? StoreOutcome::kDone
                                                                        : OutcomeOf(error);
}

}  // namespace brimbel
