#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "record/Take.h"
#include "speech/SentenceSamples.h"
#include "support/SoundFiles.h"
#include "support/TakeMeasures.h"

// A recording made into a take: shipped words recorded as a parent might, softer or louder, in
// a quiet or a humming room, with a click before them, are cut to the word, placed as the
// shipped clips place theirs and brought to their loudness; silence, noise, a word cut off by
// the microphone and one said too slowly are refused, each with its own advice.

namespace brimbel {
namespace {

using testing::Correlation;
using testing::MeasureWord;
using testing::ReadWavSamples;
using testing::Samples;
using testing::WordMeasure;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;

std::vector<float> ShippedWord(const char* name) {
  const Samples clip = ReadWavSamples(kShippedClips / name);
  std::vector<float> word(clip.size());
  std::ranges::transform(clip, word.begin(), [](std::int16_t s) { return s / 32768.0f; });
  return word;
}

double Gain(double decibels) { return std::pow(10.0, decibels / 20); }

// A recording as a microphone hands it over: the room's noise throughout, and the words in it.
class Recording {
 public:
  explicit Recording(double seconds, double noiseDb = -200, unsigned seed = 1)
      : samples_(static_cast<std::size_t>(seconds * kSentenceRate)) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, static_cast<float>(Gain(noiseDb)));
    for (float& sample : samples_) sample = noise(random);
  }
  // The sound `at` seconds in, its loudness changed by gainDb; samples beyond full scale are cut
  // off, as a card's converter cuts them.
  Recording& Add(const std::vector<float>& sound, double at, double gainDb = 0) {
    const auto from = static_cast<std::size_t>(at * kSentenceRate);
    for (std::size_t i = 0; i < sound.size() && from + i < samples_.size(); ++i) {
      samples_[from + i] += static_cast<float>(sound[i] * Gain(gainDb));
    }
    return *this;
  }
  Recording& Hum(double hertz, double levelDb) {
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      samples_[i] += static_cast<float>(Gain(levelDb) * std::sqrt(2.0) *
                                        std::sin(2 * std::numbers::pi * hertz * i / kSentenceRate));
    }
    return *this;
  }
  std::vector<float> Heard() const {
    std::vector<float> heard(samples_);
    for (float& sample : heard) sample = std::clamp(sample, -1.0f, 1.0f);
    return heard;
  }

 private:
  std::vector<float> samples_;
};

std::vector<float> Click() { return std::vector<float>(kSentenceRate / 200, 0.3f); }

const TakeTarget kTarget = MeasureTakeTarget(kShippedClips);

struct KeptCase {
  const char* name;
  const char* word;
  Recording recording;
};

class KeptTakeTest : public ::testing::TestWithParam<KeptCase> {};

// The kept take is the word as it was said: it matches the shipped clip it was made from, its
// loudness is the shipped clips', and its silence before the word is theirs.
TEST_P(KeptTakeTest, IsTheWordAtTheShippedLoudnessAndLead) {
  const KeptCase& c = GetParam();
  const Take take = MakeTake(c.recording.Heard(), kTarget);
  ASSERT_EQ(take.fault, TakeFault::kNone) << TakeAdvice(take.fault);
  const Samples word = ReadWavSamples(kShippedClips / c.word);
  const double correlation = Correlation(take.samples, word);
  const WordMeasure measured = MeasureWord(take.samples);
  std::cout << c.name << ": correlation " << correlation << ", loudness "
            << measured.rmsDb - kTarget.wordRmsDb << " dB off, "
            << static_cast<double>(take.samples.size()) / kSentenceRate << " s\n";
  EXPECT_GT(correlation, 0.97);
  EXPECT_NEAR(measured.rmsDb, kTarget.wordRmsDb, 1.0);
  EXPECT_EQ(measured.lead, kTarget.leadFrames);
  EXPECT_GE(measured.trail, kTarget.trailFrames);
  // Nothing of the room is kept beyond the word's soft edges.
  EXPECT_LT(take.samples.size(), word.size() + kSentenceRate / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, KeptTakeTest,
    ::testing::Values(
        KeptCase{"AsShippedInAQuietRoom", "7.wav",
                 Recording(2.5, -75).Add(ShippedWord("7.wav"), 0.6)},
        KeptCase{"FarFromTheMicrophone", "hundred.wav",
                 Recording(2.5, -80).Add(ShippedWord("hundred.wav"), 0.5, -22)},
        KeptCase{"CloseToTheMicrophone", "2.wav",
                 Recording(2, -70).Add(ShippedWord("2.wav"), 0.4, 5)},
        KeptCase{"AWordWithAPauseInIt", "multiplied by.wav",
                 Recording(3, -70).Add(ShippedWord("multiplied by.wav"), 0.7, -8)},
        KeptCase{"BesideAFan", "5.wav", Recording(2.5, -47, 5).Add(ShippedWord("5.wav"), 0.6)},
        KeptCase{"InAHummingRoom", "60.wav",
                 Recording(2.5, -72, 2).Hum(50, -52).Add(ShippedWord("60.wav"), 0.8, -4)},
        KeptCase{"AfterTheKeyThatStartedIt", "is.wav",
                 Recording(2.5, -70, 3).Add(Click(), 0.1).Add(ShippedWord("is.wav"), 0.9, -6)},
        KeptCase{"AtTheVeryStart", "plus.wav",
                 Recording(1.5, -75, 4).Add(ShippedWord("plus.wav"), 0)}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  Recording recording;
  TakeFault fault;
  const char* advice;  // words the advice must hold
};

class RefusedTakeTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTakeTest, IsNotKeptAndSaysWhatToDo) {
  const RefusedCase& c = GetParam();
  const Take take = MakeTake(c.recording.Heard(), kTarget);
  EXPECT_EQ(take.fault, c.fault);
  EXPECT_TRUE(take.samples.empty());
  EXPECT_NE(TakeAdvice(take.fault).find(c.advice), std::string_view::npos)
      << TakeAdvice(take.fault);
}

std::vector<float> SlowWords() {
  Recording words(3.2);
  words.Add(ShippedWord("multiplied by.wav"), 0).Add(ShippedWord("divided by.wav"), 1.1);
  words.Add(ShippedWord("hundred.wav"), 2.1);
  return words.Heard();
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, RefusedTakeTest,
    ::testing::Values(
        RefusedCase{"Silence", Recording(2), TakeFault::kNothingHeard, "Nothing was heard"},
        RefusedCase{"TheRoomAlone", Recording(2, -45), TakeFault::kNothingHeard,
                    "Nothing was heard"},
        RefusedCase{"AClickAlone", Recording(2, -70).Add(Click(), 0.5), TakeFault::kNothingHeard,
                    "Nothing was heard"},
        RefusedCase{"CutOffByTheMicrophone", Recording(2, -70).Add(ShippedWord("8.wav"), 0.5, 14),
                    TakeFault::kClipped, "Speak a little softer"},
        RefusedCase{"InANoisyRoom", Recording(2.5, -32).Add(ShippedWord("8.wav"), 0.5),
                    TakeFault::kNoisy, "Move away from the noise"},
        RefusedCase{"BesideALoudHum",
                    Recording(2.5, -80).Hum(100, -36).Add(ShippedWord("8.wav"), 0.5),
                    TakeFault::kNoisy, "Move away from the noise"},
        RefusedCase{"WhisperedFarAway", Recording(2.5, -90).Add(ShippedWord("8.wav"), 0.5, -40),
                    TakeFault::kTooQuiet, "Speak closer to the microphone"},
        RefusedCase{"SoftInTheMicrophonesHiss",
                    Recording(2.5, -62).Add(ShippedWord("8.wav"), 0.5, -25), TakeFault::kTooQuiet,
                    "Speak closer to the microphone"},
        RefusedCase{"ThreeWordsSaidSlowly", Recording(4, -75).Add(SlowWords(), 0.4),
                    TakeFault::kTooLong, "Say the word alone"}),
    [](const auto& info) { return std::string(info.param.name); });

// A word that swells from nothing and fades away, as a breathy "h" or a falling vowel does: 100 ms
// rising by 60 dB, 300 ms held, 200 ms falling by 60 dB. Its soft parts, below the 30 dB under
// its peak that the clip checker counts as the word, are kept around it rather than cut.
TEST(SoftEdgesTest, TheWordsSoftOnsetAndTailAreKept) {
  constexpr std::size_t kRise = kSentenceRate / 10;
  constexpr std::size_t kHold = kSentenceRate * 3 / 10;
  constexpr std::size_t kFall = kSentenceRate / 5;
  std::vector<float> word(kRise + kHold + kFall);
  for (std::size_t i = 0; i < word.size(); ++i) {
    const double db = i < kRise           ? -60.0 * double(kRise - i) / kRise
                      : i < kRise + kHold ? 0.0
                                          : -60.0 * double(i - kRise - kHold) / kFall;
    word[i] = static_cast<float>(0.4 * Gain(db) *
                                 std::sin(2 * std::numbers::pi * 180 * i / kSentenceRate));
  }
  const Take take = MakeTake(Recording(2.5, -85).Add(word, 0.7).Heard(), kTarget);
  ASSERT_EQ(take.fault, TakeFault::kNone) << TakeAdvice(take.fault);
  const WordMeasure measured = MeasureWord(take.samples);
  const auto sounding = [&](std::size_t from, std::size_t to) {
    return std::count_if(take.samples.begin() + static_cast<std::ptrdiff_t>(from),
                         take.samples.begin() + static_cast<std::ptrdiff_t>(to),
                         [](std::int16_t s) { return std::abs(int{s}) >= 2; });
  };
  // 40 ms on each side: half the rise and a fifth of the fall lie below the word's threshold.
  constexpr std::size_t kEdge = kSentenceRate / 25;
  const std::size_t wordEnd = take.samples.size() - measured.trail;
  EXPECT_GT(sounding(measured.lead - kEdge, measured.lead), 0.9 * kEdge);
  EXPECT_GT(sounding(wordEnd, wordEnd + kEdge), 0.9 * kEdge);
  EXPECT_GT(Correlation(take.samples, word), 0.999);
}

// The target is measured on the clips as the player decodes them: the shipped words' typical
// silence before and after and their loudness, which brimbel-check-clips reports clip by clip.
TEST(TakeTargetTest, IsMeasuredFromTheClipsThatPlay) {
  std::vector<double> loudness;
  for (const auto& entry : std::filesystem::directory_iterator(kShippedClips)) {
    if (entry.path().extension() == ".wav") {
      loudness.push_back(MeasureWord(ReadWavSamples(entry.path())).rmsDb);
    }
  }
  ASSERT_EQ(loudness.size(), 29u);
  std::ranges::sort(loudness);
  EXPECT_NEAR(kTarget.wordRmsDb, loudness[14], 0.01);
  EXPECT_GT(kTarget.leadFrames, 0u);
  EXPECT_GT(kTarget.trailFrames, 0u);

  const testing::TempFolder empty;
  testing::WriteBytes(empty.path() / "7.wav", {'R', 'I', 'F', 'F'});
  const TakeTarget none = MeasureTakeTarget(empty.path());
  EXPECT_EQ(none.leadFrames, 0u);
  EXPECT_EQ(none.wordRmsDb, 0.0);
}

}  // namespace
}  // namespace brimbel
