#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace brimbel::testing {

using Samples = std::vector<std::int16_t>;

// What a 16-bit native-endian mono device was handed, as written to a file.
inline Samples ReadRawSamples(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  Samples samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The samples of a 16-bit mono WAV file, read without any conversion; none for any other file.
inline Samples ReadWavSamples(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  Samples samples;
  if (info.format == (SF_FORMAT_WAV | SF_FORMAT_PCM_16) && info.channels == 1) {
    samples.resize(static_cast<std::size_t>(info.frames));
    samples.resize(static_cast<std::size_t>(sf_readf_short(file, samples.data(), info.frames)));
  }
  sf_close(file);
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

// Runs sox with the given arguments; the test fails if it does.
inline void RunSox(const std::string& arguments) {
  const std::string command = "sox -R -D -q " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace brimbel::testing
