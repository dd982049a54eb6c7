#include <windows.h>

#include <string>

#include "speech/ClipFolder.h"

namespace brimbel {

std::optional<std::filesystem::path> ExecutableDir() {
  // A path may be longer than MAX_PATH; the call says so by filling the buffer to its end.
  std::wstring executable(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, executable.data(), static_cast<DWORD>(executable.size()));
    if (length == 0) return std::nullopt;
    if (length < executable.size()) {
      executable.resize(length);
      return std::filesystem::path(executable).parent_path();
    }
    executable.resize(executable.size() * 2);
  }
}

}  // namespace brimbel
