/*
 * Takes one named clip through opening, reading and conversion, adding to a line of text what each
 * step finds out. A fault on opening ends the report at once, while a later one still leaves the
 * format and length in the line where they are known.
 */
#include "ClipReport.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"

namespace brimbel {
namespace {

std::string Printed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Channels(int channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "stereo";
  return std::to_string(channels) + " channels";
}

std::string Decibels(double level) {
  return std::isinf(level) ? "-inf dBFS" : Printed("%.1f dBFS", level);
}

std::string Verdict(ClipFault fault) {
  const std::string text(ClipFaultText(fault));
  return fault == ClipFault::kNone ? text : "silent: " + text;
}

}  // namespace

ClipReport ReportClip(const std::filesystem::path& folder, std::string_view name) {
  ClipFile file(folder / name);
  if (file.fault() == ClipFault::kMissing) {
    return {"missing; " + Verdict(file.fault()), file.fault(), std::nullopt};
  }
  std::string line = "found";
  if (file.fault() != ClipFault::kNone) {
    return {line + "; " + Verdict(file.fault()), file.fault(), std::nullopt};
  }

  ClipReading clip = ReadClip(file);
  // Refers into clip, so it must not be used once clip has been moved from below.
  const ClipFileFormat& format = clip.format;
  if (!format.encoding.empty()) {
    line += ", WAV " + format.encoding + ", " + std::to_string(format.rate) + " Hz, " +
            Channels(format.channels);
  }
  // The rate check also keeps the division from a zero: 11025 frames at 22050 Hz give 0.50 s.
  if (format.rate > 0 && format.frames > 0) {
    line += ", " + Printed("%.2f s", static_cast<double>(format.frames) / format.rate);
  }
  // Measured before conversion, so a clip that fails only there shows its levels and is still
  // called silent.
  if (clip.fault == ClipFault::kNone) {
    const ClipLevels levels = MeasureLevels(clip);
    line += ", peak " + Decibels(levels.peakDb) + ", RMS " + Decibels(levels.rmsDb);
  }
  // The player's own last step, so that the verdict is the player's.
  const DecodedClip decoded = ConvertClip(std::move(clip));
  // Stays empty unless conversion succeeds, so callers have to test it before use.
  std::optional<ClipFit> fit;
  if (decoded.fault == ClipFault::kNone) fit = MeasureFit(decoded.samples);
  return {line + "; " + Verdict(decoded.fault), decoded.fault, fit};
}

}  // namespace brimbel
