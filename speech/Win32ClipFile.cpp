/*
 * Reads a whole clip into memory through one Win32 handle and turns each failure into a ClipFault.
 * The kind, the size and the bytes all come from that handle, so they concern the same file even
 * if the path is replaced meanwhile. The size is tested before the buffer is allocated, which
 * keeps the allocation within maxBytes.
 */
#include <windows.h>

#include <memory>
#include <utility>

#include "speech/ClipFile.h"

namespace brimbel {
namespace {

struct HandleClose {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleClose>;

}  // namespace

ClipFileContent LoadClipFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it is told apart from a file that
  // cannot be read; the file may be open elsewhere, a clip being recorded anew for one.
  const HANDLE opened = ::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return ClipFileContent::Refused(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                                        ? ClipFault::kMissing
                                        : ClipFault::kUnreadable);
  }
  // Wrapped only after the test above: INVALID_HANDLE_VALUE is not null, so the unique_ptr would
  // try to close it.
  const FileHandle file(opened);
  BY_HANDLE_FILE_INFORMATION status{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK)
    return ClipFileContent::Refused(ClipFault::kNotAFile);
  if (!::GetFileInformationByHandle(file.get(), &status)) {
    return ClipFileContent::Refused(ClipFault::kUnreadable);
  }
  if ((status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return ClipFileContent::Refused(ClipFault::kNotAFile);
  }
  const ULONGLONG size = (ULONGLONG{status.nFileSizeHigh} << 32) | status.nFileSizeLow;
  if (size > maxBytes) return ClipFileContent::Refused(ClipFault::kFileTooLarge);

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // One ReadFile may deliver less than asked. Success with zero bytes means the file has shrunk
  // since its size was taken; the resize below then drops the unread tail.
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                    nullptr)) {
      return ClipFileContent::Refused(ClipFault::kUnreadable);
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  ClipFileContent content;
  content.bytes = std::move(bytes);
  return content;
}

}  // namespace brimbel
