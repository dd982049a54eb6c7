#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ClipFit.h"
#include "speech/ClipFault.h"

namespace brimbel {

// One clip of a folder as the player would take it: found or missing, its format, length, peak
// and RMS level, and "plays" or "silent: " with the player's reason; for a clip that plays, how
// it sits in a sentence.
struct ClipReport {
  std::string text;
  ClipFault fault = ClipFault::kNone;
  std::optional<ClipFit> fit;

  bool plays() const { return fault == ClipFault::kNone; }
};

ClipReport ReportClip(const std::filesystem::path& folder, std::string_view name);

}  // namespace brimbel
