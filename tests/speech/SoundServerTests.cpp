#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "speech/ClipLimits.h"
#include "speech/ClipNames.h"
#include "speech/ModuleClipPlayer.h"
#include "speech/Sentence.h"
#include "speech/SentenceSamples.h"
#include "speech/SoundClipPlayer.h"
#include "support/ServerEvents.h"
#include "support/ShippedSentences.h"
#include "support/SinkRecording.h"
#include "support/SoundFiles.h"

// The player through a real sound server with a null sink, PulseAudio's or PipeWire's, started
// for these tests by tests/support/with-sound-server; what the sink played is recorded from its
// monitor.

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
using testing::SinkRecording;
using testing::SoundServer;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kSoundModule = BRIMBEL_SOUND_MODULE;

class SoundServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = SoundServer::FromEnvironment();
    if (!server_) GTEST_SKIP() << "runs under tests/support/with-sound-server";
  }
  std::filesystem::path Recording(const char* name) const { return folder_.path() / name; }

  std::optional<SoundServer> server_;
  testing::TempFolder folder_;
};

// Sentences of every length, the next one asked for while the one before plays: each reaches
// the sink whole, sample for sample, from its first word on.
TEST_F(SoundServerTest, SentencesReachTheSinkSampleForSample) {
  const std::vector<DrillState> sentences{
      kShortSentence, kLongSentence, {13, 9, 9, 0, kSubtraction}, {13, 100, 4, 25, kDivision}};
  SinkRecording recording(*server_, Recording("sink.raw"));
  {
    SoundClipPlayer player(kShippedClips);
    for (std::size_t i = 0; i + 1 < sentences.size(); ++i) {
      player.PlaySentence(SentenceClips(sentences[i]), {});
    }
    SaySentence(sentences.back(), player);
    const SentenceTiming timing = player.LastSentenceTiming();
    EXPECT_EQ(timing.outcome, PlayOutcome::kHeard);
    EXPECT_FALSE(timing.throughAlsa);
  }
  const Samples played = recording.Stop();
  std::size_t from = 0;
  for (const DrillState& sentence : sentences) {
    const Samples expected = SentenceOf(sentence);
    const std::optional<std::size_t> found =
        FindSamples(Samples(played.begin() + static_cast<long>(from), played.end()), expected);
    ASSERT_TRUE(found.has_value())
        << SentenceClips(sentence).size() << "-clip sentence: "
        << testing::DescribeBreak(Samples(played.begin() + static_cast<long>(from), played.end()),
                                  expected)
        << testing::KeepForLooking(played, "sentences");
    from += *found + expected.size();
  }
}

// Each sentence plays in a stream of its own, opened once and closed once, whether it follows
// the one before at once or is asked for while it plays. The stream is made ahead of its
// sentence, once the player is told to get ready, and not before: a player that has only
// connected, as at the start screen, holds none. Three sentences, with a GetReady before the
// first and after each that ends, open four, the last one ready for a fourth until the player
// ends. The one that waits is corked, so that it keeps neither the server's sink nor the player
// awake: the server suspends the sink as it would with no stream at all.
TEST_F(SoundServerTest, EachSentenceHasAStreamMadeAheadThatWaitsCorked) {
  const testing::ServerEvents events(Recording("events.txt"));
  ASSERT_GT(events.Count(""), 0u) << "pactl subscribe heard nothing";
  const auto waitForEvents = [&events](const std::string& words, std::size_t count) {
    const Clock::time_point deadline = Clock::now() + kPromptly;
    while (events.Count(words) < count && Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
  };
  {
    const std::size_t clients = events.Count("'new' on client");
    SoundClipPlayer player(kShippedClips);
    player.DecodeTime();
    waitForEvents("'new' on client", clients + 1);
    ASSERT_EQ(events.Count("'new' on client"), clients + 1) << "the player did not connect";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(events.Count("'new' on sink-input"), 0u);
    player.GetReady();
    waitForEvents("'new' on sink-input", 1);
    EXPECT_EQ(testing::SinkInputsCorked(), std::vector<std::string>{"yes"});

    player.PlaySentenceAndWait(SentenceClips(kShortSentence));
    player.GetReady();
    player.PlaySentence(SentenceClips(kShortSentence), {});
    player.PlaySentenceAndWait(SentenceClips(kShortSentence));
    player.GetReady();
    waitForEvents("'new' on sink-input", 4);
    EXPECT_EQ(testing::SinkInputsCorked(), std::vector<std::string>{"yes"});
    // Both servers suspend a sink that nothing plays to for 5 s.
    const Clock::time_point deadline = Clock::now() + 10s;
    while (testing::SinkState(server_->sink) != "SUSPENDED" && Clock::now() < deadline) {
      std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(testing::SinkState(server_->sink), "SUSPENDED");
  }
  // The server tells of the last stream's end a moment after the player is done with it.
  waitForEvents("'remove' on sink-input", 4);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(events.Count("'new' on sink-input"), 4u);
  EXPECT_EQ(events.Count("'remove' on sink-input"), 4u);
}

// The program's own player loads its sound module once the window is on screen, and a learner
// may pick an operation before it has: a GetReady that comes first starts the loading and is
// passed on once the player is there.
TEST_F(SoundServerTest, AGetReadyBeforeTheModuleHasLoadedMakesTheStreamOnceItHas) {
  const testing::ServerEvents events(Recording("events.txt"));
  ASSERT_GT(events.Count(""), 0u) << "pactl subscribe heard nothing";
  ModuleClipPlayer player(kSoundModule, kShippedClips);
  player.GetReady();
  const Clock::time_point deadline = Clock::now() + ModuleClipPlayer::kLoadWait;
  while (events.Count("'new' on sink-input") == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(testing::SinkInputsCorked(), std::vector<std::string>{"yes"});
}

// A parent's own recording is heard in its sentence instead of the shipped clip of its name, as
// the program's player, through the sound module, takes it; an own clip that does not play, for
// whatever reason, leaves the shipped one in its place.
TEST_F(SoundServerTest, AnOwnClipIsHeardInsteadOfTheShippedOneAndOneThatDoesNotPlayIsNot) {
  struct OwnClip {
    std::string_view clip;
    std::function<void(const std::filesystem::path&)> make;  // none: left out
    bool heard;
  };
  const std::vector<OwnClip> ownClips{
      {"7.wav",
       [](const std::filesystem::path& f) {
         std::filesystem::copy_file(kShippedClips / "8.wav", f);
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
       },
       false},
      {"multiplied by.wav", [](const std::filesystem::path& f) { testing::WriteBytes(f, {}); },
       false},
      {"8.wav",
       [](const std::filesystem::path& f) {
         testing::RunSox("-n -r 22050 -c 1 -b 16 '" + f.string() +
                         "' synth 0.4 sine 660 vol 0.3 pad 0.05 0.05");
       },
       true},
      {"is.wav",
       [](const std::filesystem::path& f) {
         testing::WriteBytes(f, {'i', 's'});
       },
       false},
      {"50.wav", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
       false},
      {"6.wav", nullptr, false},
  };
  const std::vector<std::string_view> names = SentenceClips(kShortSentence);
  ASSERT_EQ(names.size(), ownClips.size());
  const testing::TempFolder own;
  std::vector<Samples> clipSamples;
  for (std::size_t i = 0; i < ownClips.size(); ++i) {
    ASSERT_EQ(names[i], ownClips[i].clip);
    if (ownClips[i].make) ownClips[i].make(own.path() / ownClips[i].clip);
    clipSamples.push_back(
        ReadWavSamples((ownClips[i].heard ? own.path() : kShippedClips) / ownClips[i].clip));
    ASSERT_FALSE(clipSamples.back().empty()) << ownClips[i].clip;
  }
  const Samples expected = JoinSentence(
      std::vector<std::span<const SentenceSample>>(clipSamples.begin(), clipSamples.end()));

  SinkRecording recording(*server_, Recording("sink.raw"));
  {
    ModuleClipPlayer player(kSoundModule, kShippedClips, own.path());
    player.PlaySentenceAndWait(names);
  }
  const Samples played = recording.Stop();
  EXPECT_TRUE(FindSamples(played, expected).has_value())
      << testing::DescribeBreak(played, expected) << testing::KeepForLooking(played, "own");
  EXPECT_FALSE(FindSamples(played, SentenceOf(kShortSentence)).has_value());
}

// A parent's own clips may each be as long as a clip may be, and a sentence of ten of them 30 s:
// more than a server's buffer holds and than the 20 s the player writes ahead. Such a sentence is
// heard whole, sample for sample, and the player is free right after it. The clips are noise,
// each at a loudness of its own; BRIMBEL_LONG_CLIP_SECONDS sets their length (kMaxClipSeconds by
// default).
TEST_F(SoundServerTest, ASentenceOfLongClipsIsHeardWhole) {
  const char* seconds = std::getenv("BRIMBEL_LONG_CLIP_SECONDS");
  const int clipSeconds = seconds != nullptr ? std::atoi(seconds) : kMaxClipSeconds;
  // "1 hundred plus 70 7 is 1 hundred 70 7": ten clips.
  const DrillState tenClips{13, 100, 77, 177, kAddition};
  const std::vector<std::string_view> names = SentenceClips(tenClips);
  ASSERT_EQ(names.size(), 10u);
  const testing::TempFolder clips;
  int loudness = 0;
  for (const std::string_view name : names) {
    const std::filesystem::path clip = clips.path() / name;
    if (std::filesystem::exists(clip)) continue;
    testing::RunSox("-n -r 22050 -c 1 -b 16 '" + clip.string() + "' synth " +
                    std::to_string(clipSeconds) + " whitenoise vol 0." +
                    std::to_string(10 + loudness++));
  }
  std::vector<Samples> clipSamples;
  for (const std::string_view name : names) {
    clipSamples.push_back(ReadWavSamples(clips.path() / name));
  }
  const Samples expected = JoinSentence(
      std::vector<std::span<const SentenceSample>>(clipSamples.begin(), clipSamples.end()));

  SinkRecording recording(*server_, Recording("sink.raw"));
  SoundClipPlayer player(clips.path());
  player.PlaySentenceAndWait(names);
  const SentenceTiming timing = player.LastSentenceTiming();
  EXPECT_EQ(timing.outcome, PlayOutcome::kHeard);
  EXPECT_EQ(timing.frames, expected.size());
  const double length = static_cast<double>(expected.size()) / kSentenceRate;
  std::cout << length << " s sentence: heard after " << Seconds(timing.heard - timing.called)
            << " s\n";
  EXPECT_LT(Seconds(timing.heard - timing.called), length + Seconds(kPromptly));
  const Samples played = recording.Stop();
  EXPECT_TRUE(FindSamples(played, expected).has_value())
      << testing::DescribeBreak(played, expected) << testing::KeepForLooking(played, "long");
}

// Stop, as closing the window does, cuts the sentence at once; every later one is silent.
TEST_F(SoundServerTest, StopCutsTheSentenceAtOnce) {
  SinkRecording recording(*server_, Recording("sink.raw"));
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

// The server goes away mid-sentence: the sentence ends well before its own four seconds; once
// the server is back, the next sentence is heard whole.
TEST_F(SoundServerTest, AServerThatGoesAwayEndsTheSentencePromptlyAndTheNextIsHeardOnceBack) {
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
  server_->Signal(SIGKILL);
  ASSERT_EQ(heard.get_future().wait_for(kPromptly), std::future_status::ready);
  std::cout << "server gone to the sentence's end: " << Seconds(Clock::now() - gone) << " s\n";
  EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kFailed);

  server_->Restart();
  SinkRecording recording(*server_, Recording("sink.raw"));
  player.PlaySentenceAndWait(SentenceClips(kShortSentence));
  EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kHeard);
  EXPECT_TRUE(FindSamples(recording.Stop(), SentenceOf(kShortSentence)).has_value());
}

}  // namespace
}  // namespace brimbel
