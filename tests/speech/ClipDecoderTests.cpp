#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "support/DeviceFormats.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using testing::DeviceFormat;
using testing::IsSaneDecodedClip;
using testing::kDeviceFormats;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;
// Every input that ever made the clip decoder's fuzz target fail (`make fuzz` adds to it).
const std::filesystem::path kRegressions = BRIMBEL_CLIP_REGRESSIONS;

// Generous even under the sanitizers; only a hang goes past it.
constexpr auto kPromptly = 5s;

std::vector<std::filesystem::path> RegressionFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kRegressions)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

// Reads WAV files as the player does; the hints go with the rest of SDL at the end.
class StrictWavReadingTest : public ::testing::Test {
 protected:
  void SetUp() override { UseStrictWavReading(); }
  void TearDown() override { SDL_Quit(); }
};

class ClipDecoderTest : public StrictWavReadingTest,
                        public ::testing::WithParamInterface<DeviceFormat> {};

TEST_P(ClipDecoderTest, EveryInputTheFuzzerFoundDecodesPromptlyToNothingOrWholeFrames) {
  const std::vector<std::filesystem::path> files = RegressionFiles();
  ASSERT_FALSE(files.empty()) << kRegressions;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::optional<std::vector<std::uint8_t>> bytes = ReadClipFile(file);
    ASSERT_TRUE(bytes.has_value());
    const Clock::time_point start = Clock::now();
    const std::vector<std::uint8_t> samples = DecodeClip(*bytes, GetParam().spec);
    EXPECT_LT(Clock::now() - start, kPromptly);
    EXPECT_TRUE(IsSaneDecodedClip(samples, GetParam().spec)) << samples.size() << " bytes";
  }
}

TEST_P(ClipDecoderTest, ShippedClipsKeepTheirLengthAtTheDeviceRate) {
  const SDL_AudioSpec& device = GetParam().spec;
  const std::size_t deviceFrameBytes = SDL_AUDIO_BITSIZE(device.format) / 8 * device.channels;
  for (std::string_view name : kClipSet) {
    SCOPED_TRACE(std::string(name));
    const std::optional<std::vector<std::uint8_t>> bytes = ReadClipFile(kShippedClips / name);
    ASSERT_TRUE(bytes.has_value());
    // The shipped clips are 16-bit mono at 22050 Hz behind a 44-byte header.
    const double seconds = static_cast<double>(bytes->size() - 44) / 2 / 22050;
    const std::vector<std::uint8_t> samples = DecodeClip(*bytes, device);
    ASSERT_TRUE(IsSaneDecodedClip(samples, device));
    EXPECT_NEAR(static_cast<double>(samples.size() / deviceFrameBytes), seconds * device.freq, 16);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ClipDecoderTest, ::testing::ValuesIn(kDeviceFormats),
                         [](const ::testing::TestParamInfo<DeviceFormat>& info) {
                           return std::string(info.param.name);
                         });

// A mono 32-bit float WAV at 22050 Hz holding the given samples.
std::vector<std::uint8_t> FloatClip(const std::vector<float>& samples) {
  std::vector<std::uint8_t> bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const auto tag = [&bytes](std::string_view text) {
    for (char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
  tag("RIFF");
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(3, 2);  // IEEE float
  put(1, 2);
  put(22050, 4);
  put(22050 * 4, 4);
  put(4, 2);
  put(32, 2);
  tag("data");
  put(dataBytes, 4);
  for (float sample : samples) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &sample, 4);
    put(bits, 4);
  }
  return bytes;
}

struct FloatSamples {
  std::string name;
  float value;
  std::int16_t expected16Bit;
  friend void PrintTo(const FloatSamples& samples, std::ostream* out) { *out << samples.name; }
};

class FloatClipTest : public StrictWavReadingTest,
                      public ::testing::WithParamInterface<FloatSamples> {};

// Enough samples that both SDL's vector converters and its scalar tail see them.
constexpr std::size_t kFloatClipSamples = 1001;

TEST_P(FloatClipTest, BecomesFullScaleOrSilenceFor16BitDevices) {
  const std::vector<std::uint8_t> samples = DecodeClip(
      FloatClip(std::vector<float>(kFloatClipSamples, GetParam().value)), kDeviceFormats[0].spec);
  ASSERT_EQ(samples.size(), kFloatClipSamples * 2);
  std::vector<std::int16_t> decoded(kFloatClipSamples);
  std::memcpy(decoded.data(), samples.data(), samples.size());
  // SDL's vector converter turns -1 into -32767, its scalar tail into -32768.
  EXPECT_TRUE(std::ranges::all_of(
      decoded, [](std::int16_t x) { return std::abs(x - GetParam().expected16Bit) <= 1; }));
}

TEST_P(FloatClipTest, StaysWithinFullScaleThroughTheResampler) {
  const SDL_AudioSpec& floatDevice = kDeviceFormats[1].spec;
  ASSERT_EQ(floatDevice.format, AUDIO_F32SYS);
  std::vector<float> clip(kFloatClipSamples, 0.5f);
  clip[kFloatClipSamples / 2] = GetParam().value;
  const std::vector<std::uint8_t> samples = DecodeClip(FloatClip(clip), floatDevice);
  ASSERT_FALSE(samples.empty());
  std::vector<float> decoded(samples.size() / sizeof(float));
  std::memcpy(decoded.data(), samples.data(), samples.size());
  EXPECT_TRUE(std::ranges::all_of(decoded, [](float x) { return std::abs(x) <= 1.0f; }));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, FloatClipTest,
    ::testing::Values(FloatSamples{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0},
                      FloatSamples{"Infinity", std::numeric_limits<float>::infinity(), 32767},
                      FloatSamples{"MinusInfinity", -std::numeric_limits<float>::infinity(),
                                   -32768},
                      FloatSamples{"FarBeyondFullScale", 1e30f, 32767}),
    [](const ::testing::TestParamInfo<FloatSamples>& info) { return info.param.name; });

}  // namespace
}  // namespace brimbel
