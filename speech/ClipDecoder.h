#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "speech/ClipConversion.h"
#include "speech/ClipFault.h"
#include "speech/ClipFile.h"
#include "speech/ClipLimits.h"
#include "speech/SentenceSamples.h"

namespace brimbel {

// What a clip file holds, as its header tells it.
struct ClipFileFormat {
  std::string encoding;  // "PCM 16-bit", "float 64-bit", "IMA ADPCM", ...
  int rate = 0;
  int channels = 0;
  std::int64_t frames = 0;
};

// A clip's samples at its own rate and channels, before any conversion. When fault is not kNone
// there are no samples; format is filled in as far as the header was read.
struct ClipReading {
  ClipFault fault = ClipFault::kNone;
  ClipFileFormat format;
  ClipSamples samples;
};

// Decodes a WAV file with libsndfile, after FindWavChunks accepted it; libsndfile sees only the
// file's format, fact and data chunks. The clip is judged by its header (format, rate, channels,
// length) before any of its samples is read, and a file yielding fewer frames than it claims is
// refused. Float samples come back within full scale, NaN as silence.
ClipReading ReadClip(ClipBytes& file);
ClipReading ReadClip(std::span<const std::uint8_t> file);

// A clip in the sentence format, or why it is not played.
struct DecodedClip {
  ClipFault fault = ClipFault::kNone;
  std::vector<SentenceSample> samples;
};

// A clip that was read, converted with ToSentenceFormat.
DecodedClip ConvertClip(ClipReading clip);

// A clip read and converted to the sentence format block by block, judged as ReadClip judges it:
// it never holds more than a block of the clip's own samples, nor reads them before the header
// has been judged. The player decodes every clip this way.
DecodedClip DecodeClipFrom(ClipBytes& file);

// The same for a WAV file held in memory; no samples for anything that is not played.
std::vector<SentenceSample> DecodeClip(std::span<const std::uint8_t> file);

// Peak and RMS level of a clip that was read, in dB relative to full scale (-inf for silence).
struct ClipLevels {
  double peakDb = 0;
  double rmsDb = 0;
};
ClipLevels MeasureLevels(const ClipReading& clip);

}  // namespace brimbel
