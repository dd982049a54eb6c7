#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "speech/ClipFault.h"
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

// A clip's samples at its own rate and channels, before any conversion for a device: 16-bit
// for encodings of at most 16 bits, 32-bit float for the others, interleaved, native-endian.
// When fault is not kNone the samples are empty; format is filled in as far as the header was
// read.
struct ClipReading {
  ClipFault fault = ClipFault::kNone;
  ClipFileFormat format;
  SDL_AudioFormat sampleFormat = AUDIO_S16SYS;
  std::vector<std::uint8_t> samples;
};

// Decodes a WAV file held in memory with libsndfile, after CheckWavLayout accepted it. Float
// samples come back within full scale, NaN as silence. The header's length is checked before
// any sample buffer is allocated, and a file yielding fewer frames than it claims is refused.
ClipReading ReadClip(std::span<const std::uint8_t> file);

// A clip in the device's format, or why it is not played.
struct DecodedClip {
  ClipFault fault = ClipFault::kNone;
  std::vector<std::uint8_t> samples;
};

// Converts a clip that was read to the device's format with SDL's converter. SDL_AudioCVT is
// used rather than SDL_AudioStream: flushing a stream per clip loses the last few hundred frames
// of every resampled clip.
DecodedClip ConvertClip(ClipReading clip, const SDL_AudioSpec& device);

// A WAV file held in memory, read and converted to the device's format; no samples for
// anything that is not played.
std::vector<std::uint8_t> DecodeClip(std::span<const std::uint8_t> file,
                                     const SDL_AudioSpec& device);

// A WAV file held in memory, read and converted to the sentence format; no samples for anything
// that is not played. The player decodes every clip this way.
std::vector<SentenceSample> DecodeSentenceClip(std::span<const std::uint8_t> file);

// Peak and RMS level of a clip that was read, in dB relative to full scale (-inf for silence).
struct ClipLevels {
  double peakDb = 0;
  double rmsDb = 0;
};
ClipLevels MeasureLevels(const ClipReading& clip);

}  // namespace brimbel
