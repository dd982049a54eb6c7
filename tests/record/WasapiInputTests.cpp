#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "record/SoundInput.h"
#include "record/WasapiInput.h"
#include "speech/SentenceSamples.h"
#include "support/BackgroundTake.h"
#include "support/SoundFiles.h"
#include "support/TakeMeasures.h"
#include "support/WineUnixSide.h"

// The Windows recorder's input, through WASAPI, under Wine: Wine's shared audio engine records
// from a private PulseAudio server (tests/support/with-sound-server) whose default source is the
// monitor of its null sink, and a word is played into the sink on the Linux side.

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using testing::BackgroundTake;
using testing::Correlation;
using testing::ReadWavSamples;
using testing::RunOnLinux;
using testing::Samples;
using testing::WineSoundServer;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;
const std::string kShippedClipsOnLinux = BRIMBEL_SHIPPED_CLIPS_ON_LINUX;

class WasapiInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = WineSoundServer::FromEnvironment();
    if (!server_) GTEST_SKIP() << "runs under Wine and tests/support/with-sound-server";
    ASSERT_EQ(RunOnLinux("pactl set-default-source " + server_->monitor), 0);
  }

  std::optional<WineSoundServer> server_;
};

TEST_F(WasapiInputTest, TheInputHearsAWordPlayedIntoTheSink) {
  const std::unique_ptr<SoundInput> input = MakeServerInput();
  BackgroundTake take(*input);
  ASSERT_TRUE(take.WaitForSamples()) << take.Ended();
  ASSERT_EQ(RunOnLinux("paplay '" + kShippedClipsOnLinux + "/multiplied by.wav'"), 0);
  std::this_thread::sleep_for(500ms);
  input->Stop();
  EXPECT_EQ(take.End(), RecordOutcome::kStopped);
  const Samples heard = take.Heard();
  const double correlation =
      Correlation(heard, ReadWavSamples(kShippedClips / "multiplied by.wav"));
  std::cout << static_cast<double>(heard.size()) / kSentenceRate
            << " s recorded; correlation with the word played " << correlation << "\n";
  EXPECT_GT(correlation, 0.99);
}

TEST_F(WasapiInputTest, StopFromAnotherThreadEndsTheTake) {
  WasapiInput input;
  {
    BackgroundTake take(input);
    ASSERT_TRUE(take.WaitForSamples()) << take.Ended();
    input.Stop();
    EXPECT_EQ(take.End(), RecordOutcome::kStopped);
  }
  BackgroundTake later(input);
  EXPECT_EQ(later.End(), RecordOutcome::kStopped);
  EXPECT_EQ(later.Frames(), 0u);
}

// Wine with no audio driver: no capture device at all.
TEST(WasapiNoInputTest, WithoutADeviceThereIsNoInput) {
  const testing::WineAudioDriver noDriver(L"");
  WasapiInput input;
  BackgroundTake take(input);
  EXPECT_EQ(take.End(), RecordOutcome::kNoInput);
  EXPECT_EQ(take.Frames(), 0u);
}

}  // namespace
}  // namespace brimbel
