/*
 * Loads the sound module with dlopen and looks up its opening function; null when either step
 * fails.
 */
#include <dlfcn.h>

#include "speech/SoundModule.h"

namespace brimbel {

OpenSoundPlayerFunction LoadSoundModule(const std::filesystem::path& module) {
  void* loaded = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (loaded == nullptr) return nullptr;
  return reinterpret_cast<OpenSoundPlayerFunction>(::dlsym(loaded, kOpenSoundPlayerSymbol));
}

}  // namespace brimbel
