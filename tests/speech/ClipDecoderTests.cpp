/*
 * Feeds the clip decoder good, odd and broken sound files and checks the samples, the fault or the
 * number of bytes read that come back. The input comes from four places: files on disk, WAV bytes
 * built in memory by FloatClip, files sox makes through SoxClip, and plain headers patched at
 * fixed offsets. ReadClip is checked for what it reports in the clip's own rate and channels,
 * DecodeClip for mono 16-bit samples at kSentenceRate. Most cases are rows of parameter tables,
 * and each row's name becomes part of the test's name. The tests share no changing state, and sox
 * has to be there for those that use SoxClip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "support/DecodedClip.h"
#include "support/PlainWavHeader.h"
#include "support/SoundFiles.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using testing::IsSaneDecodedClip;
using testing::kChannelsOffset;
using testing::kDataSizeOffset;
using testing::kDataTagOffset;
using testing::kEncodingOffset;
using testing::kFmtSizeOffset;
using testing::kRateOffset;
using testing::Put32;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;
// Every input that ever made the clip decoder's fuzz target fail (`make fuzz` adds to it).
const std::filesystem::path kRegressions = BRIMBEL_CLIP_REGRESSIONS;

// Generous even under the sanitizers; only a hang goes past it.
constexpr auto kPromptly = 5s;

// Directory iteration comes in no promised order, so the paths are sorted to make runs go through
// the files alike. A folder that doesn't exist makes the iterator throw, which fails the test.
std::vector<std::filesystem::path> RegressionFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kRegressions)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

TEST(ClipDecoderTest, EveryInputTheFuzzerFoundDecodesPromptlyToNothingOrAClip) {
  const std::vector<std::filesystem::path> files = RegressionFiles();
  // Without this an empty folder would pass, since the loop below would have nothing to check.
  ASSERT_FALSE(files.empty()) << kRegressions;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::optional<std::vector<std::uint8_t>> bytes = ReadClipFile(file);
    ASSERT_TRUE(bytes.has_value());
    // The clock starts after the file is read, so a slow disk doesn't count against the decoder.
    // The time check only runs once DecodeClip has returned: it reports a slow decode but doesn't
    // interrupt one.
    const Clock::time_point start = Clock::now();
    const std::vector<SentenceSample> samples = DecodeClip(*bytes);
    EXPECT_LT(Clock::now() - start, kPromptly);
    EXPECT_TRUE(IsSaneDecodedClip(samples)) << samples.size() << " samples";
  }
}

TEST(ClipDecoderTest, ShippedClipsDecodeToTheirOwnSamples) {
  for (std::string_view name : kClipSet) {
    SCOPED_TRACE(std::string(name));
    const std::optional<std::vector<std::uint8_t>> bytes = ReadClipFile(kShippedClips / name);
    ASSERT_TRUE(bytes.has_value());
    const testing::Samples expected = testing::ReadWavSamples(kShippedClips / name);
    ASSERT_FALSE(expected.empty());
    // Exact equality, unlike the tolerances used for the sox tones below: one sample that is off
    // by one step fails.
    EXPECT_TRUE(DecodeClip(*bytes) == expected);
  }
}

// A mono float WAV at the given rate holding the given samples, 32- or 64-bit.
template <typename Sample>
std::vector<std::uint8_t> FloatClip(int rate, const std::vector<double>& samples) {
  std::vector<std::uint8_t> bytes;
  // Writes the low size bytes of value, lowest first, as WAV wants its numbers: put(0x1234, 2)
  // appends 0x34 and then 0x12.
  const auto put = [&bytes](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const auto tag = [&bytes](std::string_view text) {
    for (char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
  };
  constexpr int kBytes = sizeof(Sample);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytes);
  tag("RIFF");
  // The RIFF size counts what follows its own field, so it is the 44 header bytes less the first
  // 8, plus the data. 1001 samples of 32-bit float give 4004 data bytes and a RIFF size of 4040.
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(3, 2);  // IEEE float
  put(1, 2);
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate * kBytes), 4);
  put(kBytes, 2);
  put(8 * kBytes, 2);
  tag("data");
  put(dataBytes, 4);
  for (double value : samples) {
    // Narrowing a double beyond float's range is undefined; the largest float stands in.
    const auto sample = static_cast<Sample>(
        std::isfinite(value) ? std::clamp(value, -double{std::numeric_limits<Sample>::max()},
                                          double{std::numeric_limits<Sample>::max()})
                             : value);
    // Starts at zero because a 32-bit float fills only half of it. The copy puts the sample in the
    // low bytes on a little-endian machine, which is where put takes them from.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &sample, kBytes);
    put(bits, kBytes);
  }
  return bytes;
}

// One troublesome sample value and the 16-bit sample it must turn into: values too large either
// way go to the nearest end of the range, and NaN, which has no nearest end, goes to silence.
struct FloatSamples {
  std::string name;
  double value;
  std::int16_t expected16Bit;

  // GoogleTest finds this by argument-dependent lookup and prints the name in its messages;
  // without it a parameter of this type would be shown as raw bytes. The other parameter types
  // here do the same.
  friend void PrintTo(const FloatSamples& s, std::ostream* os) { *os << s.name; }
};

struct FloatWidth {
  std::string name;
  // A plain function pointer hides the template's sample type, so FloatClip<float> and
  // FloatClip<double> can both be values in one parameter list.
  std::vector<std::uint8_t> (*clip)(int, const std::vector<double>&);

  friend void PrintTo(const FloatWidth& w, std::ostream* os) { *os << w.name; }
};

class FloatClipTest : public ::testing::TestWithParam<std::tuple<FloatSamples, FloatWidth>> {
 protected:
  const FloatSamples& Samples() const { return std::get<0>(GetParam()); }
  std::vector<std::uint8_t> Clip(int rate, const std::vector<double>& samples) const {
    return std::get<1>(GetParam()).clip(rate, samples);
  }
};

constexpr std::size_t kFloatClipSamples = 1001;

TEST_P(FloatClipTest, BecomesFullScaleOrSilence) {
  // The clip is already mono and at kSentenceRate, so the length must come through unchanged and
  // each sample can be held against the same expected value.
  const std::vector<SentenceSample> decoded =
      DecodeClip(Clip(kSentenceRate, std::vector<double>(kFloatClipSamples, Samples().value)));
  ASSERT_EQ(decoded.size(), kFloatClipSamples);
  const std::int16_t expected = Samples().expected16Bit;
  // One step of slack lets full scale be taken as 32767 or 32768. The subtraction is done in int,
  // so even 32767 - (-32768) = 65535 doesn't overflow.
  EXPECT_TRUE(std::ranges::all_of(
      decoded, [expected](std::int16_t x) { return std::abs(x - expected) <= 1; }));
}

// One bad sample in a clip at half full scale that has to be resampled: it becomes a click a few
// samples long, not a hole or noise as long as the converter's filter.
TEST_P(FloatClipTest, StaysOneSampleThroughTheResampler) {
  // The bad sample sits at index 500 of 1001, far from both ends, so its effect can't be mistaken
  // for the converter's rise or fall.
  std::vector<double> clip(kFloatClipSamples, 0.5);
  clip[kFloatClipSamples / 2] = Samples().value;
  const std::vector<SentenceSample> decoded = DecodeClip(Clip(2 * kSentenceRate, clip));
  // Halving the rate turns 1001 samples into about 500.5, so 499 to 502 pass. This has to be an
  // ASSERT: the subspan below needs at least 64 samples.
  ASSERT_NEAR(static_cast<double>(decoded.size()), kFloatClipSamples / 2.0, 2);
  // Away from the clip's ends, where the converter rises from silence and falls back to it.
  const std::size_t edge = 32;
  const std::span<const SentenceSample> inside =
      std::span(decoded).subspan(edge, decoded.size() - 2 * edge);
  // Half of full scale is 0.5 * 32768 = 16384, and a sample strays when it is more than 4096, an
  // eighth of full scale, away from that. NaN was already turned to 0 if the click is short; had
  // it reached the filter, it would have spoiled each output sample the filter spreads it over.
  const auto strays =
      std::ranges::count_if(inside, [](int sample) { return std::abs(sample - 16384) > 4096; });
  EXPECT_LE(strays, 4);
}

// Combine pairs each of the four values with both widths, which makes eight cases. 1e300 doesn't
// fit a float, so FloatClip writes the largest float for Float32 and 1e300 itself for Float64.
INSTANTIATE_TEST_SUITE_P(
    Samples, FloatClipTest,
    ::testing::Combine(
        ::testing::Values(FloatSamples{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0},
                          FloatSamples{"Infinity", std::numeric_limits<double>::infinity(), 32767},
                          FloatSamples{"MinusInfinity", -std::numeric_limits<double>::infinity(),
                                       -32768},
                          FloatSamples{"FarBeyondFullScale", 1e300, 32767}),
        ::testing::Values(FloatWidth{"Float32", &FloatClip<float>},
                          FloatWidth{"Float64", &FloatClip<double>})),
    [](const ::testing::TestParamInfo<FloatClipTest::ParamType>& info) {
      // Joins both names, as in NotANumberFloat32. GoogleTest needs these to be unique and made
      // only of letters, digits and underscores.
      return std::get<0>(info.param).name + std::get<1>(info.param).name;
    });

// A file of the given format made by sox from its effects, in a folder of the test's own.
// sox generates at the rate given here rather than at its own and resampling.
std::vector<std::uint8_t> SoxClip(int rate, const std::string& format, const std::string& effects) {
  // The folder must outlive the read at the end; the bytes are in memory before it goes out of
  // scope.
  const testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "clip.wav";
  // The options in format come after -n, so they describe the output file. That is how "-t aiff"
  // gives an AIFF file even though the name ends in .wav.
  testing::RunSox("-r " + std::to_string(rate) + " -n " + format + " '" + file.string() + "' " +
                  effects);
  return testing::ReadBytes(file);
}

// At 22050 Hz the tone has 50 samples a period and 5512.5 frames in all, which is why the length
// checks below allow for rounding.
constexpr double kToneSeconds = 0.25;
constexpr double kToneHz = 441;
constexpr double kToneAmplitude = 0.5;

// Gives "synth 0.250000 sine 441.000000 vol 0.500000". std::to_string keeps six decimals, so a
// constant that needs more would reach sox rounded and no longer match the expected sine.
std::string ToneSynth() {
  return "synth " + std::to_string(kToneSeconds) + " sine " + std::to_string(kToneHz) + " vol " +
         std::to_string(kToneAmplitude);
}

// A sox output format together with what ReadClip must say about it. The channels field has to
// agree with any -c in soxFormat, since the tests use it to step through the samples.
struct WavKind {
  std::string name;
  std::string soxFormat;
  std::string encoding;
  int rate;
  int channels;
  // Largest RMS difference from the tone that was written, as a fraction of full scale.
  double tolerance;

  friend void PrintTo(const WavKind& k, std::ostream* os) { *os << k.name; }
};

class WavKindTest : public ::testing::TestWithParam<WavKind> {};

// Brings both kinds of sample storage to doubles in fractions of full scale, so one comparison
// serves them all: a 16-bit -16384 becomes -0.5. Channels stay interleaved as they were.
std::vector<double> SamplesOf(const ClipReading& clip) {
  std::vector<double> samples;
  if (const auto* wide = std::get_if<std::vector<float>>(&clip.samples)) {
    samples.assign(wide->begin(), wide->end());
  } else {
    for (std::int16_t sample : std::get<std::vector<std::int16_t>>(clip.samples)) {
      samples.push_back(sample / 32768.0);
    }
  }
  return samples;
}

TEST_P(WavKindTest, DecodesToTheToneThatWasWritten) {
  const WavKind& kind = GetParam();
  const ClipReading clip = ReadClip(SoxClip(kind.rate, kind.soxFormat, ToneSynth()));
  ASSERT_EQ(clip.fault, ClipFault::kNone) << ClipFaultText(clip.fault);
  EXPECT_EQ(clip.format.encoding, kind.encoding);
  EXPECT_EQ(clip.format.rate, kind.rate);
  EXPECT_EQ(clip.format.channels, kind.channels);
  // sox rounds a length of half a frame either way.
  EXPECT_NEAR(static_cast<double>(clip.format.frames), kToneSeconds * kind.rate, 1);

  const std::vector<double> samples = SamplesOf(clip);
  // Ties the sample count to the reported frames, counting each channel by itself: 24000 stereo
  // frames are 48000 samples.
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(clip.format.frames * kind.channels));
  // Cutting 5512.5 down to 5512 keeps the loop inside the clip whichever way sox rounded the
  // length.
  const auto frames = static_cast<std::size_t>(kToneSeconds * kind.rate);
  // sox's generator takes its first millisecond to settle on the tone.
  const auto first = static_cast<std::size_t>(kind.rate / 1000);
  double squaredError = 0;
  for (std::size_t frame = first; frame < frames; ++frame) {
    // The expected value comes from the sine formula rather than from a second decoder, so a shift
    // in time, a wrong gain or swapped bytes all show up as error.
    const double expected = kToneAmplitude * std::sin(2 * std::numbers::pi * kToneHz *
                                                      static_cast<double>(frame) / kind.rate);
    for (int channel = 0; channel < kind.channels; ++channel) {
      // Frames are interleaved, so frame 10 of channel 1 in a stereo clip is at index 21. sox
      // writes the same tone to both channels, and each must match it.
      const double error = samples[frame * kind.channels + channel] - expected;
      squaredError += error * error;
    }
  }
  EXPECT_LT(std::sqrt(squaredError / static_cast<double>((frames - first) * kind.channels)),
            kind.tolerance);
}

// Reaches the channel mixing, the resampler up and down, and the 16-bit rounding.
TEST_P(WavKindTest, BecomesTheSameToneInTheSentenceFormat) {
  const WavKind& kind = GetParam();
  const std::vector<SentenceSample> samples =
      DecodeClip(SoxClip(kind.rate, kind.soxFormat, ToneSynth()));
  // 0.25 s at 22050 Hz is cut down to 5512 frames whatever the clip's own rate was.
  const auto frames = static_cast<std::size_t>(kToneSeconds * kSentenceRate);
  ASSERT_NEAR(static_cast<double>(samples.size()), static_cast<double>(frames), 2);
  // Away from both ends, where the generator settles and the resampler's filter runs out.
  const std::size_t first = kSentenceRate / 1000;
  // With 22 samples left out at each end the loop covers 22 to 5489. The length check above lets
  // through no fewer than 5510 samples, so the index stays in range.
  const std::size_t last = frames - kSentenceRate / 1000;
  double squaredError = 0;
  for (std::size_t frame = first; frame < last; ++frame) {
    const double expected = kToneAmplitude * std::sin(2 * std::numbers::pi * kToneHz *
                                                      static_cast<double>(frame) / kSentenceRate);
    // Stereo clips carry the same tone twice, so mixing them must leave the amplitude at 0.5;
    // adding the channels without halving would double it and fail.
    const double error = samples[frame] / 32768.0 - expected;
    squaredError += error * error;
  }
  // The extra 1e-3 is about 33 steps of 16 bits, room for the resampler and the final rounding on
  // top of the encoding's own error.
  EXPECT_LT(std::sqrt(squaredError / static_cast<double>(last - first)), kind.tolerance + 1e-3);
}

// The tolerances follow the encodings' precision. An 8-bit step is 1/128, whose rounding error is
// about 0.0023 RMS, under the 0.005 allowed; a 16-bit step is 1/32768, or about 3e-5, under 1e-4.
// The lossy encodings get far more room.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WavKindTest,
    ::testing::Values(
        WavKind{"Unsigned8Bit11025Hz", "-b 8 -e unsigned-integer", "PCM 8-bit", 11025, 1, 0.005},
        WavKind{"Signed16Bit22050Hz", "-b 16 -e signed-integer", "PCM 16-bit", 22050, 1, 1e-4},
        WavKind{"Signed16BitStereo192kHz", "-c 2 -b 16 -e signed-integer", "PCM 16-bit", 192000, 2,
                1e-4},
        WavKind{"Signed24BitStereo96kHz", "-c 2 -b 24 -e signed-integer", "PCM 24-bit", 96000, 2,
                1e-6},
        WavKind{"Signed32Bit44100Hz", "-b 32 -e signed-integer", "PCM 32-bit", 44100, 1, 1e-6},
        WavKind{"Float32Stereo48kHz", "-c 2 -b 32 -e floating-point", "float 32-bit", 48000, 2,
                1e-6},
        WavKind{"Float64Stereo192kHz", "-c 2 -b 64 -e floating-point", "float 64-bit", 192000, 2,
                1e-6},
        WavKind{"ImaAdpcm22050Hz", "-e ima-adpcm", "IMA ADPCM", 22050, 1, 0.05},
        WavKind{"MsAdpcmStereo16kHz", "-c 2 -e ms-adpcm", "MS ADPCM", 16000, 2, 0.05},
        WavKind{"MuLaw8kHz", "-e u-law", "µ-law", 8000, 1, 0.02},
        WavKind{"ALaw22050Hz", "-e a-law", "A-law", 22050, 1, 0.02},
        WavKind{"Gsm8kHz", "-e gsm-full-rate", "GSM 6.10", 8000, 1, 0.2}),
    [](const ::testing::TestParamInfo<WavKind>& info) { return info.param.name; });

std::vector<std::uint8_t> ShortTone() { return SoxClip(8000, "-b 16", ToneSynth()); }

// A file to refuse and the reason to expect. It is held as a function so that sox runs inside the
// test, not while the parameter list is being built.
struct RefusedFile {
  std::string name;
  std::function<std::vector<std::uint8_t>()> make;
  ClipFault fault;

  friend void PrintTo(const RefusedFile& f, std::ostream* os) { *os << f.name; }
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedFileTest, GivesItsReasonAndNoSamples) {
  // The file is made afresh for each of the two calls. Faults are compared by their text so that a
  // failure shows words rather than enum values.
  const ClipReading clip = ReadClip(GetParam().make());
  EXPECT_EQ(ClipFaultText(clip.fault), ClipFaultText(GetParam().fault));
  EXPECT_TRUE(std::visit([](const auto& samples) { return samples.empty(); }, clip.samples));
  EXPECT_TRUE(DecodeClip(GetParam().make()).empty());
}

// Starts from a valid 16-bit tone and breaks one thing, so the fault reported can be put down to
// that change. The patches write at fixed offsets and so rely on the plain 44-byte header.
std::vector<std::uint8_t> Changed(std::function<void(std::vector<std::uint8_t>&)> change) {
  std::vector<std::uint8_t> bytes = ShortTone();
  change(bytes);
  return bytes;
}

// A file must hold all the bytes its sizes claim: CutShort takes bytes away while DataSizeLies
// raises the claim, and both give kCutShort. The last case is 3.01 s, or 24080 frames at 8000 Hz,
// 80 over the 24000 that three seconds hold.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        RefusedFile{"Empty", [] { return std::vector<std::uint8_t>{}; }, ClipFault::kEmpty},
        RefusedFile{"Text", [] { return std::vector<std::uint8_t>(100, 'a'); }, ClipFault::kNotWav},
        RefusedFile{"Aiff", [] { return SoxClip(8000, "-t aiff", ToneSynth()); },
                    ClipFault::kNotWav},
        RefusedFile{"CutShort", [] { return Changed([](auto& b) { b.resize(b.size() / 2); }); },
                    ClipFault::kCutShort},
        RefusedFile{"DataSizeLies",
                    [] { return Changed([](auto& b) { Put32(b, kDataSizeOffset, 0x7fffff00); }); },
                    ClipFault::kCutShort},
        RefusedFile{"FormatSizeLies",
                    [] { return Changed([](auto& b) { Put32(b, kFmtSizeOffset, 0x7fffff00); }); },
                    ClipFault::kCutShort},
        RefusedFile{"NoDataChunk", [] { return Changed([](auto& b) { b[kDataTagOffset] = 'x'; }); },
                    ClipFault::kDamagedHeader},
        RefusedFile{"Mp3Inside", [] { return Changed([](auto& b) { b[kEncodingOffset] = 0x55; }); },
                    ClipFault::kUnsupportedEncoding},
        RefusedFile{"ZeroChannels", [] { return Changed([](auto& b) { b[kChannelsOffset] = 0; }); },
                    ClipFault::kDamagedHeader},
        RefusedFile{"ThreeChannels", [] { return SoxClip(8000, "-c 3 -b 16", ToneSynth()); },
                    ClipFault::kUnsupportedChannels},
        RefusedFile{"Rate4000", [] { return SoxClip(4000, "-b 16", ToneSynth()); },
                    ClipFault::kUnsupportedRate},
        RefusedFile{"Rate384000", [] { return SoxClip(384000, "-b 16", ToneSynth()); },
                    ClipFault::kUnsupportedRate},
        RefusedFile{"AbsurdRate",
                    [] { return Changed([](auto& b) { Put32(b, kRateOffset, 2000000000); }); },
                    ClipFault::kUnsupportedRate},
        RefusedFile{"NoSamples",
                    [] {
                      // Keeps only the header and makes both sizes agree with it: 44 - 8 = 36 for
                      // RIFF and 0 for the data. If either kept its old value, the file would
                      // claim more bytes than it has, which is a different fault.
                      return Changed([](auto& b) {
                        b.resize(44);
                        Put32(b, 4, 36);
                        Put32(b, kDataSizeOffset, 0);
                      });
                    },
                    ClipFault::kNoSound},
        RefusedFile{"LongerThanThreeSeconds",
                    [] { return SoxClip(8000, "-b 8", "synth 3.01 sine 300"); },
                    ClipFault::kTooLong}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) { return info.param.name; });

// The level of a tone of hz at rate, in the sentence format, in dB of full scale RMS; the ends,
// where the converters rise from silence and fall back to it, left out.
double SentenceToneDb(int rate, int hz) {
  // Half a second becomes about 11025 samples. An edge of 1102, or 50 ms, is dropped at each end,
  // which leaves about 8821 to measure.
  const std::vector<SentenceSample> samples =
      DecodeClip(SoxClip(rate, "-b 24", "synth 0.5 sine " + std::to_string(hz) + " vol 0.5"));
  const std::size_t edge = kSentenceRate / 20;
  // Covers a refused clip, which decodes to nothing, and keeps the unsigned subtraction below from
  // wrapping. 0 dB is far above the -80 dB limit, so a failed decode can't pass for a tone that
  // was removed.
  if (samples.size() <= 2 * edge) return 0;
  double sumOfSquares = 0;
  for (std::size_t i = edge; i < samples.size() - edge; ++i) {
    sumOfSquares += (samples[i] / 32768.0) * (samples[i] / 32768.0);
  }
  // A tone kept at amplitude 0.5 has a mean square of 0.125, or about -9 dB. Pure silence gives
  // minus infinity, which still counts as below the limit.
  return 10 * std::log10(sumOfSquares / static_cast<double>(samples.size() - 2 * edge));
}

struct HalvedTone {
  std::string name;
  int rate;
  int hz;
  // Whether the tone is in the voice's band, and kept as a clip at 48 kHz keeps it; else it would
  // fold back into that band when the rate is halved, and must be gone.
  bool kept;

  friend void PrintTo(const HalvedTone& t, std::ostream* os) { *os << t.name; }
};

class HalvedToneTest : public ::testing::TestWithParam<HalvedTone> {};

// From 88.2 kHz up the rate is halved before libsamplerate takes the clip: the voice's band goes
// through as it does from 48 kHz, and what halving would fold back into it does not.
TEST_P(HalvedToneTest, KeepsTheVoiceBandAndNothingFoldedBack) {
  const double level = SentenceToneDb(GetParam().rate, GetParam().hz);
  if (GetParam().kept) {
    // A clip at 48 kHz is below the rates that are halved, so it serves as the reference; 0.05 dB
    // is a difference of about 0.6 percent in amplitude.
    EXPECT_NEAR(level, SentenceToneDb(48000, GetParam().hz), 0.05);
  } else {
    EXPECT_LT(level, -80);
  }
}

// The folding tones are picked to land just inside the 11025 Hz that the sentence rate can hold:
// 86000 Hz at 192 kHz folds about the halved rate to 96000 - 86000 = 10000 Hz, 38000 at 96 kHz
// also to 10000, and 34000 at 88.2 kHz to 10100.
INSTANTIATE_TEST_SUITE_P(Tones, HalvedToneTest,
                         ::testing::Values(HalvedTone{"Voice192kHz", 192000, 8000, true},
                                           HalvedTone{"Voice176400Hz", 176400, 5000, true},
                                           HalvedTone{"Voice96kHz", 96000, 8000, true},
                                           HalvedTone{"Voice88200Hz", 88200, 1000, true},
                                           HalvedTone{"FoldingBack192kHz", 192000, 86000, false},
                                           HalvedTone{"FoldingBack96kHz", 96000, 38000, false},
                                           HalvedTone{"FoldingBack88200Hz", 88200, 34000, false}),
                         [](const ::testing::TestParamInfo<HalvedTone>& info) {
                           return info.param.name;
                         });

// A file of the largest size a clip may have, or one byte more, whose 44-byte header tells why it
// is refused; the rest is a hole that reads as zeros and takes no room on the disk.
struct HeaderRefusal {
  std::string name;
  std::function<void(std::vector<std::uint8_t>&)> change;
  ClipFault fault;
  // Rows that leave this out get the largest allowed size, so the size itself is not what they are
  // refused for.
  std::uint64_t fileBytes = kMaxClipFileBytes;

  friend void PrintTo(const HeaderRefusal& r, std::ostream* os) { *os << r.name; }
};

// A plain WAV header for PCM at 22,050 Hz mono 16-bit whose data fills a file of fileBytes.
std::vector<std::uint8_t> PlainHeader(std::uint64_t fileBytes) {
  std::vector<std::uint8_t> header = {
      'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0, 0, 1, 0,
      1,   0,   0,   0,   0, 0, 0, 0, 0,   0,   2,   0,   16,  0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  // Both sizes are worked out from fileBytes, less 8 for RIFF and less 44 for the data, so the
  // header is consistent until a case changes it. fileBytes must be at least 44 and fit in 32
  // bits.
  Put32(header, 4, static_cast<std::uint32_t>(fileBytes - 8));
  Put32(header, kRateOffset, kSentenceRate);
  Put32(header, kRateOffset + 4, kSentenceRate * 2);
  Put32(header, kDataSizeOffset, static_cast<std::uint32_t>(fileBytes - header.size()));
  return header;
}

void SetFormat(std::vector<std::uint8_t>& header, std::uint16_t encoding, int channels, int rate,
               int bits) {
  // Two channels of 64 bits make 16 bytes a frame, and at 192000 Hz 3072000 bytes a second. The
  // rate, byte rate and frame size are rewritten together so that they agree.
  const int frameBytes = channels * bits / 8;
  header[kEncodingOffset] = static_cast<std::uint8_t>(encoding);
  header[kEncodingOffset + 1] = static_cast<std::uint8_t>(encoding >> 8);
  // Only the low byte is written here and for the frame size and bit depth; the high bytes stay
  // zero from PlainHeader, so each must be under 256. The RIFF and data sizes are left as they
  // were.
  header[kChannelsOffset] = static_cast<std::uint8_t>(channels);
  Put32(header, kRateOffset, static_cast<std::uint32_t>(rate));
  Put32(header, kRateOffset + 4, static_cast<std::uint32_t>(rate * frameBytes));
  header[32] = static_cast<std::uint8_t>(frameBytes);
  header[34] = static_cast<std::uint8_t>(bits);
}

class HeaderRefusalTest : public ::testing::TestWithParam<HeaderRefusal> {};

// Neither the player's way (DecodeClipFrom) nor the checker's (ReadClip) reads more of a refused
// file than its header, whatever the file's size.
TEST_P(HeaderRefusalTest, IsRefusedWithoutReadingTheSamples) {
  const testing::TempFolder folder;
  const std::filesystem::path path = folder.path() / "7.wav";
  std::vector<std::uint8_t> header = PlainHeader(GetParam().fileBytes);
  GetParam().change(header);
  testing::WriteBytes(path, header);
  // Has to follow the write: it stretches the 44-byte file to the size the header claims.
  std::filesystem::resize_file(path, GetParam().fileBytes);
  // The header, and what one small read brings along with it.
  constexpr std::uint64_t kHeaderRead = 64 * 1024;

  ClipFile played(path);
  EXPECT_EQ(ClipFaultText(DecodeClipFrom(played).fault), ClipFaultText(GetParam().fault));
  EXPECT_LE(played.BytesRead(), kHeaderRead);
  // A second ClipFile on the same path, so that the bytes read for the player are not counted
  // against the checker.
  ClipFile checked(path);
  EXPECT_EQ(ClipFaultText(ReadClip(checked).fault), ClipFaultText(GetParam().fault));
  EXPECT_LE(checked.BytesRead(), kHeaderRead);
}

// TooLong needs no change to the header: at 44100 bytes a second a file of the largest size lasts
// over 200 s. The 192 kHz stereo case is the tight one, and works only while kMaxClipFileBytes has
// room for more than 576000 frames of 16 bytes.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderRefusalTest,
    ::testing::Values(
        HeaderRefusal{"TooLong", [](auto&) {}, ClipFault::kTooLong},
        HeaderRefusal{"TooLongInStereo64BitFloatAt192kHz",
                      [](auto& h) { SetFormat(h, 3, 2, 192000, 64); }, ClipFault::kTooLong},
        HeaderRefusal{"TooLarge", [](auto&) {}, ClipFault::kFileTooLarge, kMaxClipFileBytes + 1},
        HeaderRefusal{"NotWav", [](auto& h) { h[0] = 'X'; }, ClipFault::kNotWav},
        HeaderRefusal{"CutShort", [](auto& h) { Put32(h, 4, 0x7fffff00); }, ClipFault::kCutShort},
        HeaderRefusal{"NoDataChunk", [](auto& h) { h[kDataTagOffset] = 'x'; },
                      ClipFault::kDamagedHeader},
        HeaderRefusal{"Mp3Inside", [](auto& h) { SetFormat(h, 0x55, 1, 22050, 16); },
                      ClipFault::kUnsupportedEncoding},
        HeaderRefusal{"ThreeChannels", [](auto& h) { SetFormat(h, 1, 3, 22050, 16); },
                      ClipFault::kUnsupportedChannels},
        HeaderRefusal{"Rate384000", [](auto& h) { SetFormat(h, 1, 1, 384000, 16); },
                      ClipFault::kUnsupportedRate},
        HeaderRefusal{"NoSamplesBeforeMetadata",
                      [](auto& h) {
                        // The file keeps its full length here, so the zeros lie past the end that
                        // the RIFF size gives. They must count neither as sound nor as a reason
                        // for another fault.
                        Put32(h, kDataSizeOffset, 0);
                        Put32(h, 4, 36);
                      },
                      ClipFault::kNoSound}),
    [](const ::testing::TestParamInfo<HeaderRefusal>& info) { return info.param.name; });

// Exactly three seconds is still allowed, the near side of the limit that the 3.01 s clip crosses.
// The frame count shows that nothing was trimmed to fit.
TEST(ClipLengthTest, ThreeSecondsOfTheRichestFormatsPlay) {
  const std::pair<int, std::string> formats[] = {
      {8000, "-b 8"}, {96000, "-c 2 -b 24"}, {192000, "-c 2 -b 64 -e floating-point"}};
  for (const auto& [rate, format] : formats) {
    SCOPED_TRACE(format);
    const ClipReading clip = ReadClip(SoxClip(rate, format, "synth 3 sine 300 vol 0.1"));
    EXPECT_EQ(clip.fault, ClipFault::kNone) << ClipFaultText(clip.fault);
    EXPECT_EQ(clip.format.frames, 3 * clip.format.rate);
  }
}

// That is 9216000 bytes of samples and a 44-byte header. A lower limit would refuse such a clip
// for its size before its length was looked at.
TEST(ClipFileSizeTest, AllowsThreeSecondsOfStereo64BitFloatAt192kHz) {
  EXPECT_GT(kMaxClipFileBytes, 3u * 192000 * 2 * 8 + 44);
}

struct LevelCase {
  std::string name;
  std::string soxFormat;

  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

class ClipLevelsTest : public ::testing::TestWithParam<LevelCase> {};

// Amplitude 0.5 is a peak of about -6.02 dB, and a sine's RMS is its peak over the square root of
// 2, about -9.03 dB. At 44100 Hz a period is exactly 100 samples, so the 25th falls on the crest
// and the peak is really sampled.
TEST_P(ClipLevelsTest, MeasuresPeakAndRmsOfASine) {
  const ClipReading clip = ReadClip(SoxClip(44100, GetParam().soxFormat, ToneSynth()));
  ASSERT_EQ(clip.fault, ClipFault::kNone);
  const ClipLevels levels = MeasureLevels(clip);
  EXPECT_NEAR(levels.peakDb, 20 * std::log10(kToneAmplitude), 0.05);
  EXPECT_NEAR(levels.rmsDb, 20 * std::log10(kToneAmplitude / std::sqrt(2.0)), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Samples, ClipLevelsTest,
                         ::testing::Values(LevelCase{"Signed16Bit", "-b 16"},
                                           LevelCase{"Float32", "-e floating-point -b 32"}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                           return info.param.name;
                         });

// The logarithm of a zero peak is minus infinity, and the test wants that value itself, not a
// floor or NaN. Equal infinities compare equal, so EXPECT_EQ works here where a tolerance would
// not.
TEST(SilentClipLevelsTest, AreMinusInfinity) {
  const ClipReading clip = ReadClip(SoxClip(8000, "-b 16", "synth 0.1 sine 300 vol 0"));
  ASSERT_EQ(clip.fault, ClipFault::kNone);
  EXPECT_EQ(MeasureLevels(clip).peakDb, -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace brimbel
