#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "speech/ClipLimits.h"
#include "speech/ClipNames.h"
#include "speech/Sentence.h"
#include "speech/SentenceSamples.h"
#include "speech/SoundClipPlayer.h"
#include "support/ShippedSentences.h"
#include "support/SinkSearch.h"
#include "support/SoundFiles.h"
#include "support/WineUnixSide.h"

// The Windows player, through WASAPI, under Wine: Wine's shared audio engine plays into a
// private PulseAudio server with a null sink, started for these tests by
// tests/support/with-sound-server, and what the sink played is recorded from its monitor on the
// Linux side.

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using testing::FindSamples;
using testing::kLongSentence;
using testing::kPromptly;
using testing::kShippedClips;
using testing::kShortSentence;
using testing::ReadWavSamples;
using testing::Samples;
using testing::Seconds;
using testing::SentenceOf;
using testing::UnixFolder;
using testing::WineSinkRecording;
using testing::WineSoundServer;
using Clock = std::chrono::steady_clock;

class WasapiSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = WineSoundServer::FromEnvironment();
    if (!server_) GTEST_SKIP() << "runs under Wine and tests/support/with-sound-server";
  }

  std::optional<WineSoundServer> server_;
  UnixFolder folder_;
};

// Sentences of every length, the next one asked for while the one before plays: each reaches
// the sink whole, sample for sample, from its first word on.
TEST_F(WasapiSoundTest, SentencesReachTheSinkSampleForSample) {
  const std::vector<DrillState> sentences{
      kShortSentence, kLongSentence, {13, 9, 9, 0, kSubtraction}, {13, 100, 4, 25, kDivision}};
  WineSinkRecording recording(*server_, folder_, "sink.raw");
  {
    SoundClipPlayer player(kShippedClips);
    for (std::size_t i = 0; i + 1 < sentences.size(); ++i) {
      player.PlaySentence(SentenceClips(sentences[i]), {});
    }
    SaySentence(sentences.back(), player);
    EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kHeard);
  }
  const Samples played = recording.Stop();
  std::size_t from = 0;
  for (const DrillState& sentence : sentences) {
    const Samples expected = SentenceOf(sentence);
    const Samples rest(played.begin() + static_cast<long>(from), played.end());
    const std::optional<std::size_t> found = FindSamples(rest, expected);
    ASSERT_TRUE(found.has_value()) << SentenceClips(sentence).size()
                                   << "-clip sentence: " << testing::DescribeBreak(rest, expected);
    from += *found + expected.size();
  }
}

// Sentences asked for one by one, as a learner answers, each reach the sink whole; how soon
// each first word is played after the answer is printed, for the first sentence of a new player
// and for the later ones.
TEST_F(WasapiSoundTest, EverySentenceIsHeardWholeAndItsFirstWordTimed) {
  std::vector<DrillState> sentences;
  for (std::int16_t table = 1; table <= 10; ++table) {
    sentences.push_back({table, table, 8, static_cast<std::int16_t>(table * 8), kMultiplication});
  }
  WineSinkRecording recording(*server_, folder_, "sink.raw");
  std::vector<Clock::time_point> called;
  {
    SoundClipPlayer player(kShippedClips);
    player.DecodeTime();
    for (const DrillState& sentence : sentences) {
      SaySentence(sentence, player);
      EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kHeard);
      called.push_back(player.LastSentenceTiming().called);
      std::this_thread::sleep_for(300ms);
    }
  }
  const Samples played = recording.Stop();
  std::vector<double> latencies;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    const Samples expected = SentenceOf(sentences[i]);
    const std::optional<std::size_t> found = FindSamples(played, expected);
    EXPECT_TRUE(found.has_value())
        << "sentence " << i + 1 << ": " << testing::DescribeBreak(played, expected);
    if (!found) continue;
    const std::optional<Clock::time_point> firstWord = recording.PlayedAt(*found);
    ASSERT_TRUE(firstWord.has_value());
    latencies.push_back(std::chrono::duration<double, std::milli>(*firstWord - called[i]).count());
  }
  const char* serverLatency = std::getenv("PULSE_LATENCY_MSEC");
  std::cout << "answer to first word at the sink, ms (Wine's queue on the server: "
            << (serverLatency != nullptr ? serverLatency : "its own 30") << " ms):";
  for (const double latency : latencies) std::cout << " " << latency;
  std::cout << "\n";
}

// A parent's own clips may each be as long as a clip may be: a sentence of ten, longer than the
// 20 s the engine is asked to hold, is written on as it plays, and heard whole, sample for sample.
// The clips are noise, each at a loudness of its own, kMaxClipSeconds long: a 30 s sentence.
TEST_F(WasapiSoundTest, ASentenceOfLongClipsIsHeardWhole) {
  // "1 hundred plus 70 7 is 1 hundred 70 7": ten clips.
  const DrillState tenClips{13, 100, 77, 177, kAddition};
  const std::vector<std::string_view> names = SentenceClips(tenClips);
  ASSERT_EQ(names.size(), 10u);
  int loudness = 0;
  for (const std::string_view name : names) {
    const std::string clip = folder_.UnixPath(std::string(name));
    ASSERT_EQ(
        testing::RunOnLinux("test -e '" + clip + "' || sox -R -D -q -n -r 22050 -c 1 -b 16 '" +
                            clip + "' synth " + std::to_string(kMaxClipSeconds) +
                            " whitenoise vol 0." + std::to_string(10 + loudness++)),
        0);
  }
  const std::filesystem::path clips = folder_.WindowsPath("");
  std::vector<Samples> clipSamples;
  for (const std::string_view name : names) clipSamples.push_back(ReadWavSamples(clips / name));
  const Samples expected = JoinSentence(
      std::vector<std::span<const SentenceSample>>(clipSamples.begin(), clipSamples.end()));

  WineSinkRecording recording(*server_, folder_, "sink.raw");
  SoundClipPlayer player(clips);
  player.PlaySentenceAndWait(names);
  const SentenceTiming timing = player.LastSentenceTiming();
  EXPECT_EQ(timing.outcome, PlayOutcome::kHeard);
  EXPECT_EQ(timing.frames, expected.size());
  const Samples played = recording.Stop();
  EXPECT_TRUE(FindSamples(played, expected).has_value())
      << testing::DescribeBreak(played, expected);
}

// Stop, as closing the window does, cuts the sentence at once; every later one is silent.
TEST_F(WasapiSoundTest, StopCutsTheSentenceAtOnce) {
  WineSinkRecording recording(*server_, folder_, "sink.raw");
  SoundClipPlayer player(kShippedClips);
  std::promise<void> handedOver;
  std::promise<void> heard;
  player.PlaySentence(SentenceClips(kLongSentence),
                      {[&] { handedOver.set_value(); }, [&] { heard.set_value(); }});
  ASSERT_EQ(handedOver.get_future().wait_for(kPromptly), std::future_status::ready);
  std::this_thread::sleep_for(300ms);
  const Clock::time_point stopped = Clock::now();
  player.Stop();
  ASSERT_EQ(heard.get_future().wait_for(kPromptly), std::future_status::ready);
  std::cout << "stop to the sentence's end: " << Seconds(Clock::now() - stopped) << " s\n";
  EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kStopped);
  const Clock::time_point next = Clock::now();
  player.PlaySentenceAndWait(SentenceClips(kShortSentence));
  EXPECT_LT(Clock::now() - next, kPromptly);
  const Samples played = recording.Stop();
  EXPECT_FALSE(FindSamples(played, SentenceOf(kLongSentence)).has_value());
  EXPECT_FALSE(FindSamples(played, SentenceOf(kShortSentence)).has_value());
}

// The server goes away mid-sentence, and with it Wine's device: the sentence ends well before
// its own four seconds; once the server is back, the next sentence is heard whole.
TEST_F(WasapiSoundTest, ADeviceThatGoesAwayEndsTheSentencePromptlyAndTheNextIsHeardOnceBack) {
  SoundClipPlayer player(kShippedClips);
  player.PlaySentenceAndWait(SentenceClips(kShortSentence));
  ASSERT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kHeard);

  std::promise<void> handedOver;
  std::promise<void> heard;
  player.PlaySentence(SentenceClips(kLongSentence),
                      {[&] { handedOver.set_value(); }, [&] { heard.set_value(); }});
  ASSERT_EQ(handedOver.get_future().wait_for(kPromptly), std::future_status::ready);
  std::this_thread::sleep_for(300ms);
  const Clock::time_point gone = Clock::now();
  server_->Signal("KILL");
  ASSERT_EQ(heard.get_future().wait_for(kPromptly), std::future_status::ready);
  std::cout << "server gone to the sentence's end: " << Seconds(Clock::now() - gone)
            << " s (the kill itself takes part of it)\n";
  EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kFailed);

  server_->Restart();
  WineSinkRecording recording(*server_, folder_, "sink.raw");
  player.PlaySentenceAndWait(SentenceClips(kShortSentence));
  EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kHeard);
  EXPECT_TRUE(FindSamples(recording.Stop(), SentenceOf(kShortSentence)).has_value());
}

// Without any sound device (Wine with no audio driver, which then has no device, as Windows
// without one) every sentence is silent and ends at once.
TEST(WasapiNoDeviceTest, WithoutADeviceEverySentenceIsSilentAndEndsAtOnce) {
  const testing::WineAudioDriver noDriver(L"");
  SoundClipPlayer player(kShippedClips);
  player.DecodeTime();
  const Clock::time_point start = Clock::now();
  player.PlaySentenceAndWait(SentenceClips(kLongSentence));
  EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kNoOutput);
  player.PlaySentenceAndWait(SentenceClips(kShortSentence));
  EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kNoOutput);
  EXPECT_LT(Clock::now() - start, kPromptly);
}

}  // namespace
}  // namespace brimbel
