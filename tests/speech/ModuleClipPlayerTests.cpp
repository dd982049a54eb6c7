/*
 * Plays a sentence through the loaded module into a file that stands in for the sound card, then
 * compares the file with the sentence's clips as JoinSentence puts them together. The player's
 * scope closes before the file is read, so the output is finished by then. A second test names a
 * module that does not exist.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "speech/ClipNames.h"
#include "speech/ModuleClipPlayer.h"
#include "speech/Sentence.h"
#include "speech/SentenceSamples.h"
#include "support/AlsaFileDevice.h"
#include "support/SoundFiles.h"

// The program's own way to its player: the sound module loaded with dlopen, as built.

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using testing::ReadRawSamples;
using testing::ReadWavSamples;
using testing::Samples;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;
const std::filesystem::path kSoundModule = BRIMBEL_SOUND_MODULE;

TEST(ModuleClipPlayerTest, ASentenceAskedForWhileTheModuleLoadsIsPlayedWhole) {
  const testing::TempFolder folder;
  const std::filesystem::path output = folder.path() / "card.raw";
  testing::UseAlsaFileDevice(output);
  const DrillState sentence{13, 7, 8, 56, kMultiplication};
  {
    ModuleClipPlayer player(kSoundModule, kShippedClips);
    player.StartLoading();
    // Nothing waits for the load to finish, so the sentence on the next line has to be held until
    // the module is ready, not dropped.
    SaySentence(sentence, player);
  }
  std::vector<Samples> clips;
  for (std::string_view clip : SentenceClips(sentence)) {
    clips.push_back(ReadWavSamples(kShippedClips / clip));
  }
  EXPECT_TRUE(ReadRawSamples(output) == JoinSentence(std::vector<std::span<const SentenceSample>>(
                                            clips.begin(), clips.end())));
}

TEST(ModuleClipPlayerTest, WithoutTheModuleEverySentenceEndsAtOnceInSilence) {
  const testing::TempFolder folder;
  // The folder is new and empty, so loading fails; the one-second bound covers both sentences
  // together.
  ModuleClipPlayer player(folder.path() / "libbrimbel-sound.so", kShippedClips);
  const Clock::time_point start = Clock::now();
  SaySentence({13, 100, 99, 199, kAddition}, player);
  SaySentence({13, 9, 9, 0, kSubtraction}, player);
  EXPECT_LT(Clock::now() - start, 1s);
}

}  // namespace
}  // namespace brimbel
