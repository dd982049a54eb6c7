#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "speech/ClipDecoder.h"

namespace brimbel::testing {

// Device formats a clip may have to be converted to: the player's own choice and two that other
// sound cards hand back instead, so that decoding, resampling, sample-type conversion and
// channel mixing are all reached.
struct DeviceFormat {
  std::string_view name;
  SDL_AudioSpec spec;
  friend void PrintTo(const DeviceFormat& device, std::ostream* out) { *out << device.name; }
};

inline SDL_AudioSpec MakeDeviceSpec(int rate, SDL_AudioFormat format, Uint8 channels) {
  SDL_AudioSpec spec{};
  spec.freq = rate;
  spec.format = format;
  spec.channels = channels;
  return spec;
}

inline const std::array<DeviceFormat, 3> kDeviceFormats = {{
    {"Mono16Bit22050Hz", MakeDeviceSpec(22050, AUDIO_S16SYS, 1)},
    {"StereoFloat48000Hz", MakeDeviceSpec(48000, AUDIO_F32SYS, 2)},
    {"Stereo16Bit44100Hz", MakeDeviceSpec(44100, AUDIO_S16SYS, 2)},
}};

// What DecodeClip may hand a device: nothing, or whole frames of at most the longest clip (the
// resampler may add a frame or two beyond the length the decoder checked).
inline bool IsSaneDecodedClip(const std::vector<std::uint8_t>& samples,
                              const SDL_AudioSpec& device) {
  const std::size_t frameBytes = SDL_AUDIO_BITSIZE(device.format) / 8 * device.channels;
  const std::size_t maxFrames = (kMaxClipSeconds + 1) * static_cast<std::size_t>(device.freq);
  return samples.size() % frameBytes == 0 && samples.size() / frameBytes <= maxFrames;
}

}  // namespace brimbel::testing
