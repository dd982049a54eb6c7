#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace brimbel::testing {

// Makes ALSA's file plugin the sound card and leaves no sound server to be found: a player
// plays straight to the card, and what the card is handed lands in a file, 16-bit mono.
inline void UseAlsaFileDevice(const std::filesystem::path& output) {
  const std::filesystem::path config = output.parent_path() / "alsa.conf";
  const std::string text =
      "</usr/share/alsa/alsa.conf>\npcm.!default { type file slave.pcm \"null\" file \"" +
      output.string() + "\" format \"raw\" }\n";
  WriteBytes(config, {text.begin(), text.end()});
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + (output.parent_path() / "no-server").string()).c_str(), 1);
}

}  // namespace brimbel::testing
