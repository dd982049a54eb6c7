#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "record/AlsaInput.h"
#include "record/PulseInput.h"
#include "record/SoundInput.h"
#include "record/Take.h"
#include "speech/SentenceSamples.h"
#include "support/BackgroundTake.h"
#include "support/SinkRecording.h"
#include "support/SoundFiles.h"
#include "support/TakeMeasures.h"
#include "support/TempFolder.h"

// The recorder's inputs with real sound: a private PulseAudio or PipeWire server (started by
// tests/support/with-sound-server) whose null sink's monitor is the default source, so that
// what is played into the sink is what the input hears; ALSA's file plugin as a card that
// hears a file; and a machine with neither.

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using testing::BackgroundTake;
using testing::Correlation;
using testing::ReadWavSamples;
using testing::Samples;
using testing::SoundServer;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;
class SoundInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = SoundServer::FromEnvironment();
    if (!server_) GTEST_SKIP() << "runs under tests/support/with-sound-server";
    const std::string command = "pactl set-default-source " + server_->monitor;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  std::optional<SoundServer> server_;
};

// A word played into the sink is heard whole by the input, as a microphone hears a parent.
TEST_F(SoundInputTest, TheInputHearsAWordPlayedIntoTheSink) {
  const std::unique_ptr<SoundInput> input = MakeServerInput();
  BackgroundTake take(*input);
  ASSERT_TRUE(take.WaitForSamples()) << take.Ended();
  const std::filesystem::path word = kShippedClips / "multiplied by.wav";
  const std::string command = "paplay '" + word.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::this_thread::sleep_for(300ms);
  input->Stop();
  EXPECT_EQ(take.End(), RecordOutcome::kStopped);
  const Samples heard = take.Heard();
  const Samples played = ReadWavSamples(word);
  const double correlation = Correlation(heard, played);
  std::cout << static_cast<double>(heard.size()) / kSentenceRate
            << " s recorded; correlation with the word played " << correlation << "\n";
  EXPECT_GT(correlation, 0.99);

  // Made into a take, it is the word as the shipped clips have it.
  std::vector<float> recording(heard.size());
  std::ranges::transform(heard, recording.begin(), [](std::int16_t s) { return s / 32768.0f; });
  const Take kept = MakeTake(recording, MeasureTakeTarget(kShippedClips));
  ASSERT_EQ(kept.fault, TakeFault::kNone) << TakeAdvice(kept.fault);
  EXPECT_GT(Correlation(kept.samples, played), 0.99);
}

// Stop from another thread ends the take at once, and every later take before it starts.
TEST_F(SoundInputTest, StopFromAnotherThreadEndsTheTake) {
  const std::unique_ptr<SoundInput> input = MakeServerInput();
  {
    BackgroundTake take(*input);
    ASSERT_TRUE(take.WaitForSamples()) << take.Ended();
    const Clock::time_point stopped = Clock::now();
    input->Stop();
    EXPECT_EQ(take.End(), RecordOutcome::kStopped);
    std::cout << "the take ended " << std::chrono::duration<double>(Clock::now() - stopped).count()
              << " s after Stop\n";
  }
  BackgroundTake later(*input);
  EXPECT_EQ(later.End(), RecordOutcome::kStopped);
  EXPECT_EQ(later.Frames(), 0u);
}

// The recorder ends a take itself once it has heard a second of silence after the word.
TEST_F(SoundInputTest, ATakeEndsWhenTheListenerHasHeardEnough) {
  const std::unique_ptr<SoundInput> input = MakeServerInput();
  BackgroundTake take(*input, 0.5);
  EXPECT_EQ(take.End(), RecordOutcome::kStopped);
  EXPECT_GE(take.Frames(), static_cast<std::size_t>(kSentenceRate / 2));
  BackgroundTake next(*input, 0.2);
  EXPECT_EQ(next.End(), RecordOutcome::kStopped);
}

struct ServerFault {
  const char* name;
  int signal;
};

class ServerFaultTest : public SoundInputTest, public ::testing::WithParamInterface<ServerFault> {};

// A server that dies or freezes during a take fails it within a deadline, never a hang.
TEST_P(ServerFaultTest, FailsTheTake) {
  const std::unique_ptr<SoundInput> input = MakeServerInput();
  BackgroundTake take(*input);
  ASSERT_TRUE(take.WaitForSamples()) << take.Ended();
  server_->Signal(GetParam().signal);
  const Clock::time_point faulted = Clock::now();
  const std::optional<RecordOutcome> outcome = take.End();
  std::cout << "the take ended " << std::chrono::duration<double>(Clock::now() - faulted).count()
            << " s after the server was sent signal " << GetParam().signal << "\n";
  server_->Signal(SIGCONT);
  EXPECT_EQ(outcome, RecordOutcome::kFailed);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerFaultTest,
                         ::testing::Values(ServerFault{"Killed", SIGKILL},
                                           ServerFault{"Frozen", SIGSTOP}),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes ALSA's default device one described by `pcm`, and leaves no sound server to be found.
void UseAlsaDevice(const std::filesystem::path& folder, const std::string& pcm) {
  const std::filesystem::path config = folder / "alsa.conf";
  const std::string text = "</usr/share/alsa/alsa.conf>\npcm.!default { " + pcm + " }\n";
  testing::WriteBytes(config, {text.begin(), text.end()});
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + (folder / "no-server").string()).c_str(), 1);
}

// With no sound server and no card, both inputs say so at once, and hear nothing.
TEST(NoInputTest, WithoutServerOrCardThereIsNoInput) {
  const testing::TempFolder folder;
  UseAlsaDevice(folder.path(), "type hw card 31");
  PulseInput server;
  AlsaInput card;
  for (SoundInput* input : std::initializer_list<SoundInput*>{&server, &card}) {
    BackgroundTake take(*input);
    EXPECT_EQ(take.End(), RecordOutcome::kNoInput);
    EXPECT_EQ(take.Frames(), 0u);
  }
}

// Where no server runs, the card is recorded from: ALSA's file plugin as a card whose
// microphone hears a word, from a file.
TEST(AlsaInputTest, TheCardsInputIsHeard) {
  const testing::TempFolder folder;
  const std::filesystem::path word = kShippedClips / "hundred.wav";
  const Samples played = ReadWavSamples(word);
  Samples heardByTheCard(kSentenceRate / 5, 0);
  heardByTheCard.insert(heardByTheCard.end(), played.begin(), played.end());
  const std::filesystem::path file = folder.path() / "microphone.raw";
  testing::WriteBytes(
      file, {reinterpret_cast<const std::uint8_t*>(heardByTheCard.data()),
             reinterpret_cast<const std::uint8_t*>(heardByTheCard.data() + heardByTheCard.size())});
  UseAlsaDevice(folder.path(), "type file slave.pcm \"null\" file \"/dev/null\" infile \"" +
                                   file.string() + "\" format \"raw\"");
  AlsaInput card;
  BackgroundTake take(card, static_cast<double>(heardByTheCard.size()) / kSentenceRate + 0.2);
  EXPECT_EQ(take.End(), RecordOutcome::kStopped);
  const Samples heard = take.Heard();
  EXPECT_GT(Correlation(heard, played), 0.99);
}

}  // namespace
}  // namespace brimbel
