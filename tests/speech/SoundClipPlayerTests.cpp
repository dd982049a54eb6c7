/*
 * Plays real and damaged clips through SoundClipPlayer and compares what reached the card with
 * samples read straight from the WAV files. The fixture points ALSA at a file in a temporary
 * folder; a test makes a player, lets it play, and in most cases destroys it before reading that
 * file back. Callbacks and LastSentenceTiming tell how a sentence ended, and time bounds catch
 * hangs. Further tests take away both server and card, stop or destroy the player early, and check
 * the shipped clips themselves.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "speech/Sentence.h"
#include "speech/SentenceSamples.h"
#include "speech/SoundClipPlayer.h"
#include "support/PlainWavHeader.h"
#include "support/AlsaFileDevice.h"
#include "support/SoundFiles.h"

// The player on a machine without a sound server, playing straight to the card through ALSA.
// ALSA's file plugin is the card: what it is handed lands in a file.

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using testing::Audible;
using testing::kChannelsOffset;
using testing::kDataSizeOffset;
using testing::kFmtSizeOffset;
using testing::kRateOffset;
using testing::Put32;
using testing::ReadRawSamples;
using testing::ReadWavSamples;
using testing::Samples;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;

// A bound that only a hang or a per-clip timeout would pass.
constexpr auto kPromptly = 2s;

// The sentence as the player hands it over: its clips one after the other, from the first
// clip's first word on.
Samples SentenceOf(const std::vector<std::string_view>& names) {
  // JoinSentence is given spans that point into these vectors, so they have to stay alive until it
  // has returned its own copy.
  std::vector<Samples> clips;
  for (std::string_view name : names) clips.push_back(ReadWavSamples(kShippedClips / name));
  return JoinSentence(std::vector<std::span<const SentenceSample>>(clips.begin(), clips.end()));
}

class SoundClipPlayerTest : public ::testing::Test {
 protected:
  // Runs before the test body, so the card is already redirected when a test makes its player.
  // CardOutput can be used here because folder_, being a member, is built before the constructor's
  // body runs.
  SoundClipPlayerTest() { testing::UseAlsaFileDevice(CardOutput()); }

  std::filesystem::path CardOutput() const { return folder_.path() / "card.raw"; }
  std::filesystem::path ClipFolder() const { return folder_.path() / "clips"; }

  testing::TempFolder folder_;
};

// The second sentence is asked for while the first is played, as when a learner answers fast.
// Each reaches the card whole, its clips without a sample between them.
TEST_F(SoundClipPlayerTest, SentencesReachTheCardSampleForSampleWithoutGaps) {
  const DrillState first{13, 100, 99, 199, kAddition};
  const DrillState second{13, 7, 8, 56, kMultiplication};
  // Declared outside the player's block so that it outlives the player, whose callback still
  // refers to it; atomic because the callback may run on another thread.
  std::atomic<int> heard = 0;
  {
    SoundClipPlayer player(kShippedClips);
    player.PlaySentence(SentenceClips(first), {{}, [&] { ++heard; }});
    SaySentence(second, player);
    // SaySentence returns after its own sentence has ended, and sentences play in the order asked
    // for, so the first one's callback must have run by now.
    EXPECT_EQ(heard, 1);
    const SentenceTiming timing = player.LastSentenceTiming();
    EXPECT_EQ(timing.outcome, PlayOutcome::kHeard);
    EXPECT_TRUE(timing.throughAlsa);
  }
  // The file plugin starts its file anew on each opening of the card: it holds the second
  // sentence only.
  EXPECT_TRUE(ReadRawSamples(CardOutput()) == SentenceOf(SentenceClips(second)));
}

// The first sample handed over is close before the first word: the clip's silence before it
// is not played.
TEST_F(SoundClipPlayerTest, ASentenceBeginsAtItsFirstWord) {
  const std::vector<std::string_view> clips = SentenceClips({13, 7, 8, 56, kMultiplication});
  {
    SoundClipPlayer player(kShippedClips);
    player.PlaySentenceAndWait(clips);
  }
  const Samples played = ReadRawSamples(CardOutput());
  const Samples firstClip = ReadWavSamples(kShippedClips / clips.front());
  // Joining drops samples from the front of the first clip and nowhere else, so the sum of all
  // clip lengths less the played length is the number of samples cut from that front.
  std::size_t whole = 0;
  for (std::string_view clip : clips) whole += ReadWavSamples(kShippedClips / clip).size();
  const auto loud = [](SentenceSample sample) { return std::abs(int{sample}) >= kSilenceLevel; };
  // An index from 0: when exactly kLeadFrames quiet samples come first, the first loud one sits at
  // index kLeadFrames.
  const auto firstWord = std::ranges::find_if(played, loud) - played.begin();
  EXPECT_EQ(static_cast<std::size_t>(firstWord), kLeadFrames);
  // What was left out is silence, and more than the lead kept: the shipped clips have some.
  const std::size_t leftOut = whole - played.size();
  EXPECT_GT(leftOut, kLeadFrames);
  EXPECT_TRUE(
      std::none_of(firstClip.begin(), firstClip.begin() + static_cast<long>(leftOut), loud));
}

// Writes a shipped clip into the test's folder and changes it byte by byte.
void WriteChangedClip(const std::filesystem::path& file,
                      const std::function<void(std::vector<std::uint8_t>&)>& change) {
  std::vector<std::uint8_t> bytes = testing::ReadBytes(kShippedClips / "3.wav");
  change(bytes);
  testing::WriteBytes(file, bytes);
}

// One way for a clip to be unusable. `make` gets the path where the clip is expected and may leave
// anything there, or nothing. GoogleTest finds PrintTo by argument lookup and shows the name in
// place of the object's raw bytes.
struct BadClip {
  std::string name;
  std::function<void(const std::filesystem::path&)> make;
  friend void PrintTo(const BadClip& clip, std::ostream* out) { *out << clip.name; }
};

// The card fixture does not derive from TestWithParam, so the parameter is added through
// WithParamInterface.
class BadClipTest : public SoundClipPlayerTest, public ::testing::WithParamInterface<BadClip> {};

TEST_P(BadClipTest, IsSilentReturnsPromptlyAndTheNextClipStillPlays) {
  // The folder has to exist first, since both the copy and `make` write into it.
  std::filesystem::create_directory(ClipFolder());
  std::filesystem::copy_file(kShippedClips / "2.wav", ClipFolder() / "2.wav");
  GetParam().make(ClipFolder() / "1.wav");
  {
    SoundClipPlayer player(ClipFolder());
    const Clock::time_point start = Clock::now();
    player.PlayClip("1.wav");
    EXPECT_LT(Clock::now() - start, kPromptly);
    // Nothing of a bad clip may be handed on, even where part of it could be decoded, as with
    // TruncatedData.
    EXPECT_EQ(player.LastSentenceTiming().frames, 0u);
    player.PlayClip("2.wav");
    EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kHeard);
  }
  EXPECT_TRUE(ReadRawSamples(CardOutput()) == SentenceOf({"2.wav"}));
}

// Each case is written as 1.wav beside a good 2.wav. Fifo is there for the time bound: a plain
// blocking open of a pipe that has no writer would wait forever.
INSTANTIATE_TEST_SUITE_P(
    Files, BadClipTest,
    ::testing::Values(
        BadClip{"Missing", [](const std::filesystem::path&) {}},
        BadClip{"Directory",
                [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
        BadClip{"Fifo", [](const std::filesystem::path& f) { ::mkfifo(f.c_str(), 0600); }},
        BadClip{"OverSizeCap",
                [](const std::filesystem::path& f) {
                  std::filesystem::copy_file(kShippedClips / "3.wav", f);
                  // One byte past the cap, on top of a clip with a valid header, so that size
                  // alone is the reason to refuse it.
                  std::filesystem::resize_file(f, kMaxClipFileBytes + 1);
                }},
        BadClip{"Empty", [](const std::filesystem::path& f) { testing::WriteBytes(f, {}); }},
        BadClip{"TruncatedHeader",
                [](const std::filesystem::path& f) {
                  // In a plain PCM WAV the body of the fmt chunk takes bytes 20 to 35, so a file
                  // of 30 bytes ends inside it.
                  WriteChangedClip(f, [](auto& bytes) { bytes.resize(30); });
                }},
        BadClip{"TruncatedData",
                [](const std::filesystem::path& f) {
                  // The header keeps announcing the full data length while half of the file is
                  // gone.
                  WriteChangedClip(f, [](auto& bytes) { bytes.resize(bytes.size() / 2); });
                }},
        BadClip{"Garbage",
                [](const std::filesystem::path& f) {
                  std::vector<std::uint8_t> bytes(4096);
                  std::uint32_t x = 12345;
                  // A linear congruential generator with a fixed seed gives the same bytes on each
                  // run. Unsigned arithmetic wraps by definition, and the shift takes bits 16 to
                  // 23 because the low bits of such a generator repeat after short periods.
                  for (auto& byte : bytes) byte = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
                  testing::WriteBytes(f, bytes);
                }},
        BadClip{"DataSizeLies",
                [](const std::filesystem::path& f) {
                  // Claims 2147483392 bytes of data, just under 2 GiB, so a reader that allocates
                  // by the header would ask for far more than the file holds.
                  WriteChangedClip(f, [](auto& bytes) { Put32(bytes, kDataSizeOffset, 0x7fffff00); });
                }},
        BadClip{"FormatSizeLies",
                [](const std::filesystem::path& f) {
                  WriteChangedClip(f, [](auto& bytes) { Put32(bytes, kFmtSizeOffset, 0x7fffff00); });
                }},
        BadClip{"ZeroChannels",
                [](const std::filesystem::path& f) {
                  // The channel count is a little-endian 16-bit field. The shipped clips are mono,
                  // so its high byte is already 0 and clearing the low byte makes the count 0.
                  WriteChangedClip(f, [](auto& bytes) { bytes[kChannelsOffset] = 0; });
                }},
        BadClip{"ZeroRate",
                [](const std::filesystem::path& f) {
                  WriteChangedClip(f, [](auto& bytes) { Put32(bytes, kRateOffset, 0); });
                }},
        BadClip{"AbsurdRate",
                [](const std::filesystem::path& f) {
                  // Still fits a signed 32-bit integer, so it reads as a huge positive rate and
                  // not as a negative one.
                  WriteChangedClip(f, [](auto& bytes) { Put32(bytes, kRateOffset, 2000000000); });
                }},
        BadClip{"Aiff",
                [](const std::filesystem::path& f) {
                  // A well-formed sound file under a .wav name; -t makes sox write AIFF whatever
                  // the extension says. It is the container that gets it refused.
                  testing::RunSox("-n -t aiff '" + f.string() + "' synth 0.3 sine 300");
                }}),
    [](const ::testing::TestParamInfo<BadClip>& info) { return info.param.name; });

// `soxFormat` holds the sox options placed just before the output file, where they describe the
// file to be written.
struct ClipFormat {
  std::string name;
  std::string soxFormat;
  friend void PrintTo(const ClipFormat& format, std::ostream* out) { *out << format.name; }
};

class ClipFormatTest : public SoundClipPlayerTest,
                       public ::testing::WithParamInterface<ClipFormat> {};

TEST_P(ClipFormatTest, PlaysAtFullLength) {
  std::filesystem::create_directory(ClipFolder());
  // The sine is scaled to 0.3 either way and then lifted by 0.4, so it stays between 0.1 and 0.7
  // of full scale.
  constexpr double kSeconds = 0.5;
  // A tone that never touches zero, so its audible length is its whole length.
  testing::RunSox("-n " + GetParam().soxFormat + " '" + (ClipFolder() / "5.wav").string() +
                  "' synth " + std::to_string(kSeconds) + " sine 300 vol 0.3 dcshift 0.4");
  {
    SoundClipPlayer player(ClipFolder());
    player.PlayClip("5.wav");
    EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kHeard);
  }
  // The card is fed at 22050 Hz whatever the clip's own rate: 0.5 s gives 11025 frames, whether
  // the file held 4000 at 8000 Hz or 48000 at 96000 Hz. The tolerance of 4 frames leaves room for
  // conversion at the ends.
  const double expectedFrames = kSeconds * 22050;
  EXPECT_NEAR(static_cast<double>(Audible(ReadRawSamples(CardOutput())).size()), expectedFrames, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ClipFormatTest,
    ::testing::Values(ClipFormat{"Unsigned8Bit11025Hz", "-r 11025 -b 8 -e unsigned-integer"},
                      ClipFormat{"Signed24Bit", "-r 22050 -b 24 -e signed-integer"},
                      ClipFormat{"Signed32Bit44100Hz", "-r 44100 -b 32 -e signed-integer"},
                      ClipFormat{"Float32", "-r 22050 -b 32 -e floating-point"},
                      ClipFormat{"Float64Stereo96000Hz", "-r 96000 -c 2 -b 64 -e floating-point"},
                      ClipFormat{"ImaAdpcm", "-r 22050 -e ima-adpcm"},
                      ClipFormat{"MsAdpcm", "-r 16000 -e ms-adpcm"},
                      ClipFormat{"MuLaw8000Hz", "-r 8000 -e u-law"},
                      ClipFormat{"ALaw", "-r 22050 -e a-law"},
                      ClipFormat{"Gsm", "-r 8000 -e gsm-full-rate"},
                      ClipFormat{"Stereo48000Hz", "-r 48000 -c 2 -b 16"}),
    [](const ::testing::TestParamInfo<ClipFormat>& info) { return info.param.name; });

// Sends what is written to stderr to a file for as long as it lives.
class CapturedStderr {
 public:
  // Works on descriptor 2 itself, so text from C libraries is caught as well as the program's own.
  // The old descriptor is duplicated before dup2 replaces it, or there would be nothing to go back
  // to.
  explicit CapturedStderr(const std::filesystem::path& file)
      : saved_(::dup(2)), file_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
    ::dup2(file_, 2);
  }
  // Descriptor 2 is restored before the saved copy is closed; the other way round, dup2 would have
  // no valid source.
  ~CapturedStderr() {
    ::dup2(saved_, 2);
    ::close(saved_);
    ::close(file_);
  }

 private:
  int saved_;
  int file_;
};

// Neither a server nor a card: every sentence ends at once in silence, and neither libpulse nor
// ALSA prints a word about it.
TEST(SoundClipPlayerNoOutputTest, WithoutServerOrCardSentencesEndAtOnceAndNothingIsPrinted) {
  const testing::TempFolder folder;
  const std::filesystem::path printed = folder.path() / "stderr.txt";
  ::setenv("PULSE_SERVER", ("unix:" + (folder.path() / "no-server").string()).c_str(), 1);
  // A machine with no card.
  ::setenv("ALSA_CONFIG_PATH", (folder.path() / "no-cards.conf").c_str(), 1);
  // An empty configuration defines no PCM, so no ALSA device can be opened. The server socket
  // named above is not created either, so connecting to it fails too.
  testing::WriteBytes(folder.path() / "no-cards.conf", {});
  {
    // Made before the player and so destroyed after it, which also catches anything printed while
    // the player shuts down.
    const CapturedStderr captured(printed);
    SoundClipPlayer player(kShippedClips);
    for (const DrillState& sentence :
         {DrillState{13, 7, 8, 56, kMultiplication}, DrillState{13, 9, 9, 0, kSubtraction}}) {
      const Clock::time_point start = Clock::now();
      SaySentence(sentence, player);
      EXPECT_LT(Clock::now() - start, kPromptly);
      EXPECT_EQ(player.LastSentenceTiming().outcome, PlayOutcome::kNoOutput);
      // Set although nothing could be opened: it tells that ALSA was the way tried, not that it
      // worked.
      EXPECT_TRUE(player.LastSentenceTiming().throughAlsa);
    }
  }
  const std::vector<std::uint8_t> text = testing::ReadBytes(printed);
  EXPECT_TRUE(text.empty()) << std::string(text.begin(), text.end());
}

TEST_F(SoundClipPlayerTest, EverySentenceIsReportedEndedEvenWhenThePlayerGoes) {
  std::atomic<int> handedOver = 0;
  std::atomic<int> heard = 0;
  {
    // No call here waits for a sentence. The counts are read right after the block, so the
    // player's destructor must not return before both callbacks of all three sentences have run.
    SoundClipPlayer player(kShippedClips);
    for (int sentence = 0; sentence < 3; ++sentence) {
      player.PlaySentence(SentenceClips({13, 7, 8, 56, kMultiplication}),
                          {[&] { ++handedOver; }, [&] { ++heard; }});
    }
  }
  EXPECT_EQ(handedOver, 3);
  EXPECT_EQ(heard, 3);
}

TEST_F(SoundClipPlayerTest, AfterStopEverySentenceEndsAtOnceUnplayed) {
  SoundClipPlayer player(kShippedClips);
  player.Stop();
  const Clock::time_point start = Clock::now();
  player.PlayClip("7.wav");
  EXPECT_LT(Clock::now() - start, kPromptly);
  // The file plugin creates its file when the card is opened, so a missing file shows that the
  // card was not opened at all, neither by making the player nor by the clip after Stop.
  EXPECT_FALSE(std::filesystem::exists(CardOutput()));
}

TEST(ShippedClipsTest, AreTheClipSetAsReadable16BitMonoWavs) {
  std::vector<std::string> wavFiles;
  for (const auto& entry : std::filesystem::directory_iterator(kShippedClips)) {
    if (entry.path().extension() == ".wav") wavFiles.push_back(entry.path().filename().string());
  }
  // Equal counts, together with the loop below opening each name of the set, mean that the folder
  // holds no WAV outside the set as long as the set's names are distinct.
  EXPECT_EQ(wavFiles.size(), kClipSet.size());
  EXPECT_TRUE(std::filesystem::exists(kShippedClips / "VOICE-LICENSE"));

  for (std::string_view name : kClipSet) {
    // libsndfile requires the format field to be 0 when a file is opened for reading, hence the
    // zeroed struct.
    SF_INFO info{};
    SNDFILE* file = sf_open((kShippedClips / name).c_str(), SFM_READ, &info);
    // An assertion that ends the test, because without an open file there is nothing to close and
    // `info` means nothing.
    ASSERT_NE(file, nullptr) << name;
    sf_close(file);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16) << name;
    EXPECT_EQ(info.channels, 1) << name;
    EXPECT_EQ(info.samplerate, 22050) << name;
    // At 22050 Hz the bounds come to more than 4410 and fewer than 33075 frames.
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    EXPECT_GT(seconds, 0.2) << name;
    EXPECT_LT(seconds, 1.5) << name;
  }
}

}  // namespace
}  // namespace brimbel
