#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace brimbel {

// Longest clip the player keeps; a file that would decode to more is treated as broken.
inline constexpr int kMaxClipSeconds = 30;

// Decodes a WAV file held in memory with SDL_LoadWAV and converts it to the device's format.
// Returns no samples for anything SDL cannot read or convert, and for absurd rates or lengths.
// SDL_AudioCVT is used rather than SDL_AudioStream: flushing a stream per clip loses the last
// few hundred frames of every resampled clip.
std::vector<std::uint8_t> DecodeClip(std::span<const std::uint8_t> file,
                                     const SDL_AudioSpec& device);

// Makes SDL's WAV reader refuse files whose declared sizes do not match their content instead
// of playing what it can guess from them.
void UseStrictWavReading();

}  // namespace brimbel
