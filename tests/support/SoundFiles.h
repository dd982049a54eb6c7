#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace brimbel::testing {

using Samples = std::vector<std::int16_t>;

// What a 16-bit native-endian mono device was handed, as the disk driver wrote it.
inline Samples ReadRawSamples(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  Samples samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The samples of a 16-bit WAV file, read without any conversion.
inline Samples ReadWavSamples(const std::filesystem::path& path) {
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) == nullptr) return {};
  Samples samples(length / 2);
  if (SDL_AUDIO_BITSIZE(spec.format) == 16) std::memcpy(samples.data(), buffer, samples.size() * 2);
  SDL_FreeWAV(buffer);
  return samples;
}

// The part from the first to the last sample that is not silence.
inline Samples Audible(const Samples& samples) {
  auto first = samples.begin();
  while (first != samples.end() && *first == 0) ++first;
  auto last = samples.end();
  while (last != first && *(last - 1) == 0) --last;
  return {first, last};
}

// A player ends without waiting for a slow device to close: the next one must not start SDL's
// audio, with other settings, while the last one is still ending it.
inline void WaitForSdlAudioToEnd() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (SDL_WasInit(SDL_INIT_AUDIO) != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Lets SDL's disk driver stand in for the sound card: what the device is handed lands in a
// file, paced at delayMs per period.
inline void UseDiskDevice(const std::filesystem::path& output, int delayMs) {
  WaitForSdlAudioToEnd();
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
}

// Runs sox with the given arguments; the test fails if it does.
inline void RunSox(const std::string& arguments) {
  const std::string command = "sox -R -D -q " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace brimbel::testing
