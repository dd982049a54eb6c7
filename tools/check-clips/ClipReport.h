#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brimbel {

// One clip of a folder as the player would take it: found or missing, its format, length, peak
// and RMS level, and "plays" or "silent: " with the player's reason.
struct ClipReport {
  std::string line;
  bool plays = false;
};

ClipReport ReportClip(const std::filesystem::path& folder, std::string_view name);

}  // namespace brimbel
