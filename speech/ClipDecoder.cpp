#include "speech/ClipDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

namespace brimbel {
namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

int FrameBytes(SDL_AudioFormat format, int channels) {
  return static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
}

struct WavFree {
  void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

// A float clip may hold NaN or samples far beyond full scale. SDL's converters turn NaN into an
// integer sample undefinedly, and its resampler spreads NaN and infinities over their neighbours,
// so such samples become silence and the rest is clipped to full scale, as a device would.
void ClipFloatSamples(std::span<std::uint8_t> bytes) {
  for (std::size_t offset = 0; offset + sizeof(float) <= bytes.size(); offset += sizeof(float)) {
    float sample = 0;
    std::memcpy(&sample, bytes.data() + offset, sizeof sample);
    sample = SDL_SwapFloatLE(sample);
    sample = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
    sample = SDL_SwapFloatLE(sample);
    std::memcpy(bytes.data() + offset, &sample, sizeof sample);
  }
}

}  // namespace

void UseStrictWavReading() {
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
  // Compressed clips end on a whole block; the fact chunk says where the sound really ends.
  SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");
}

std::vector<std::uint8_t> DecodeClip(std::span<const std::uint8_t> file,
                                     const SDL_AudioSpec& device) {
  if (file.empty() || file.size() > static_cast<std::size_t>(SDL_MAX_SINT32)) return {};
  SDL_RWops* source = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (source == nullptr) return {};

  SDL_AudioSpec spec{};
  Uint8* rawBuffer = nullptr;
  Uint32 rawLength = 0;
  if (SDL_LoadWAV_RW(source, 1, &spec, &rawBuffer, &rawLength) == nullptr) return {};
  const std::unique_ptr<Uint8, WavFree> raw(rawBuffer);

  if (spec.channels == 0 || spec.freq < kMinRate || spec.freq > kMaxRate) return {};
  const int sourceFrameBytes = FrameBytes(spec.format, spec.channels);
  const int deviceFrameBytes = FrameBytes(device.format, device.channels);
  if (sourceFrameBytes == 0 || deviceFrameBytes == 0) return {};

  const std::uint64_t sourceFrames = rawLength / static_cast<Uint32>(sourceFrameBytes);
  const std::uint64_t deviceFrames = sourceFrames * static_cast<std::uint64_t>(device.freq) /
                                     static_cast<std::uint64_t>(spec.freq);
  if (sourceFrames == 0 || deviceFrames > static_cast<std::uint64_t>(kMaxClipSeconds) *
                                              static_cast<std::uint64_t>(device.freq)) {
    return {};
  }

  SDL_AudioCVT converter;
  if (SDL_BuildAudioCVT(&converter, spec.format, spec.channels, spec.freq, device.format,
                        device.channels, device.freq) < 0) {
    return {};
  }
  const int sourceLength = static_cast<int>(sourceFrames) * sourceFrameBytes;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(sourceLength) *
                                    static_cast<std::size_t>(converter.len_mult));
  std::memcpy(samples.data(), raw.get(), static_cast<std::size_t>(sourceLength));
  // SDL's WAV reader hands float clips over in this one format.
  if (spec.format == AUDIO_F32LSB) {
    ClipFloatSamples(std::span(samples).first(static_cast<std::size_t>(sourceLength)));
  }
  if (converter.needed) {
    converter.buf = samples.data();
    converter.len = sourceLength;
    if (SDL_ConvertAudio(&converter) < 0) return {};
    samples.resize(static_cast<std::size_t>(converter.len_cvt));
  } else {
    samples.resize(static_cast<std::size_t>(sourceLength));
  }
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(deviceFrameBytes));
  samples.shrink_to_fit();
  return samples;
}

}  // namespace brimbel
