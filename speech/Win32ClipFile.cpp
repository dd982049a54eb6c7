/*
 * Opens a clip through the Win32 API, decides once at opening whether it is a plain file of
 * acceptable size, and then reads from it at given offsets. What goes wrong is kept in fault_
 * rather than thrown. The handle is held as an integer and stays open until the destructor, even
 * when the opened thing turned out to be unusable.
 */
#include <windows.h>

#include "speech/ClipFile.h"

namespace brimbel {
namespace {

ClipFault OpenFault(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ClipFault::kMissing;
    case ERROR_ACCESS_DENIED:
      return ClipFault::kUnreadable;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ClipFault::kLinkLoop;
    case ERROR_FILENAME_EXCED_RANGE:
      return ClipFault::kPathTooLong;
    // Such as a sharing violation, when another program has the file open without sharing it.
    default:
      return ClipFault::kReadError;
  }
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

ClipFile::ClipFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it is told apart from a file that
  // cannot be read; the file may be open elsewhere, a clip being recorded anew for one.
  const HANDLE opened = ::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    fault_ = OpenFault(::GetLastError());
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(opened);
  BY_HANDLE_FILE_INFORMATION status{};
  // Asked first, so that a pipe or device is told as no file, whatever the next call would make of
  // it.
  if (::GetFileType(opened) != FILE_TYPE_DISK) {
    fault_ = ClipFault::kNotAFile;
  } else if (!::GetFileInformationByHandle(opened, &status)) {
    fault_ = ClipFault::kReadError;
  } else if ((status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    fault_ = ClipFault::kNotAFile;
  } else {
    const ULONGLONG size = (ULONGLONG{status.nFileSizeHigh} << 32) | status.nFileSizeLow;
    if (size > maxBytes) {
      fault_ = ClipFault::kFileTooLarge;
    } else {
      // Set only when all checks pass; a size of exactly maxBytes is accepted.
      size_ = size;
    }
  }
}

ClipFile::~ClipFile() {
  if (handle_ != -1) ::CloseHandle(Handle(handle_));
}

std::size_t ClipFile::ReadFromSystem(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    // The offset travels with each read, in two 32-bit halves, so no read depends on where the
    // last one stopped. The handle was opened without FILE_FLAG_OVERLAPPED, so the call still
    // waits for its bytes.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    DWORD got = 0;
    if (!::ReadFile(Handle(handle_), out.data() + done, static_cast<DWORD>(out.size() - done), &got,
                    &at)) {
      // Reaching the end is no fault: the caller sees a count below out.size().
      if (::GetLastError() != ERROR_HANDLE_EOF) fault_ = ClipFault::kReadError;
      break;
    }
    if (got == 0) break;
    done += got;
  }
  bytesRead_ += done;
  return done;
}

ClipFault ClipFolderFault(const std::filesystem::path& folder) {
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return OpenFault(::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ClipFault::kNotAFile;
  return ClipFault::kNone;
}

}  // namespace brimbel
