#include <windows.h>

#include "speech/SoundModule.h"

namespace brimbel {

OpenSoundPlayerFunction LoadSoundModule(const std::filesystem::path& module) {
  // The libraries the module needs are looked for beside it, beside the program and in the
  // system's folder, never in the current folder or on PATH.
  const HMODULE loaded = ::LoadLibraryExW(
      module.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (loaded == nullptr) return nullptr;
  // GetProcAddress hands back a function of no arguments; void (*)() is the compilers' own way
  // of saying that it may be any function.
  return reinterpret_cast<OpenSoundPlayerFunction>(
      reinterpret_cast<void (*)()>(::GetProcAddress(loaded, kOpenSoundPlayerSymbol)));
}

}  // namespace brimbel
