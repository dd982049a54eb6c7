/*
 * Runs the SDL player mostly against SDL's disk driver, which writes what it is handed to a file,
 * and compares that file with the samples of the clips asked for. Tests close the player's scope
 * before they read the file, so that the output is complete. Damaged files, many WAV encodings and
 * devices that are missing, stalled, slow or lost are tried in turn, judged by elapsed time and by
 * the timings and opening counts the player reports. The driver is chosen through environment
 * variables, which the whole process shares, so a test that picks another one first waits for
 * SDL's audio to end.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "speech/SdlClipPlayer.h"
#include "speech/Sentence.h"
#include "support/PlainWavHeader.h"
#include "support/SoundFiles.h"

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

// Joins the clips whole, with nothing trimmed or added between them, so a gap or a lost sample in
// the device's output shows up as a difference.
Samples Concatenated(const std::vector<std::string_view>& clips) {
  Samples all;
  for (std::string_view clip : clips) {
    const Samples samples = ReadWavSamples(kShippedClips / clip);
    all.insert(all.end(), samples.begin(), samples.end());
  }
  return all;
}

// Gives each test its own folder for the device's output and for made-up clips. The folder belongs
// to the fixture, so it outlives a player made inside a test body.
class SdlClipPlayerTest : public ::testing::Test {
 protected:
  std::filesystem::path DeviceOutput() const { return folder_.path() / "device.raw"; }
  std::filesystem::path ClipFolder() const { return folder_.path() / "clips"; }

  // Clips that will be played through the disk device, at a fast pace.
  std::unique_ptr<SdlClipPlayer> DiskPlayer(
      const std::filesystem::path& clipFolder, int delayMs = 2,
      std::chrono::milliseconds idleDelay = SdlClipPlayer::kDefaultIdleDelay) {
    // The device settings must be in place before the player is built. A delay of 2 ms stands for
    // one period of 4096 frames, which lasts about 186 ms at 22050 Hz, so clips run far faster
    // than they sound.
    testing::UseDiskDevice(DeviceOutput(), delayMs);
    auto player = std::make_unique<SdlClipPlayer>(clipFolder, idleDelay);
    const DeviceFigures device = player->Figures();
    // The shipped clips are 22050 Hz, mono and 16-bit too, so with these figures the output file
    // can be compared with them sample for sample, with no conversion between.
    EXPECT_EQ(device.rate, 22050);
    EXPECT_EQ(device.channels, 1);
    EXPECT_EQ(device.format, AUDIO_S16SYS);
    return player;
  }

  testing::TempFolder folder_;
};

// Each sentence is contiguous sound: its clips follow one another without a sample between.
// The second is asked for while the first is played, as when a learner answers fast.
TEST_F(SdlClipPlayerTest, SentencesReachTheDeviceSampleForSampleWithoutGaps) {
  // Both sides of each comparison go through Audible, so the silence a device writes before and
  // after the sound does not count as a difference.
  const Samples first = Audible(Concatenated(SentenceClips({13, 7, 8, 56, kMultiplication})));
  const Samples second = Audible(Concatenated(SentenceClips({13, 17, 58, 75, kAddition})));
  {
    const std::unique_ptr<SdlClipPlayer> player = DiskPlayer(kShippedClips);
    // Started with empty callbacks and not waited for, so the next call finds this sentence still
    // in progress.
    StartSentence({13, 7, 8, 56, kMultiplication}, *player, {});
    SaySentence({13, 17, 58, 75, kAddition}, *player);
    // SaySentence has returned, so these are the second sentence's times. They must run in order:
    // called, first sample taken, last sample taken, handed over, heard.
    const SentenceTiming timing = player->LastSentenceTiming();
    EXPECT_TRUE(timing.played);
    EXPECT_LE(timing.called, timing.firstSampleTaken);
    EXPECT_LT(timing.firstSampleTaken, timing.lastSampleTaken);
    EXPECT_LE(timing.lastSampleTaken, timing.handedOver);
    EXPECT_LE(timing.handedOver, timing.heard);
    // The second sentence must use the device the first one opened; a second opening would mean
    // the player had closed it in between.
    EXPECT_EQ(player->Figures().openings, 1);
  }
  const Samples played = Audible(ReadRawSamples(DeviceOutput()));
  // Has to stop the test here if the output is short, because the iterator arithmetic below would
  // run past the end.
  ASSERT_GE(played.size(), first.size() + second.size());
  // The first sentence must match from the first audible sample. What follows is trimmed again, so
  // silence between the two sentences is allowed, but none inside either.
  EXPECT_TRUE(Samples(played.begin(), played.begin() + static_cast<long>(first.size())) == first);
  EXPECT_TRUE(Audible(Samples(played.begin() + static_cast<long>(first.size()), played.end())) ==
              second);
}

TEST_F(SdlClipPlayerTest, TheDeviceClosesWhenIdleAndReopensForTheNextSentence) {
  const DrillState first{13, 7, 8, 56, kMultiplication};
  const DrillState second{13, 17, 58, 75, kAddition};
  {
    // Idle long enough after the sentence that the device is still open when it has been heard,
    // which is a device period later, even on a busy machine.
    const std::unique_ptr<SdlClipPlayer> player = DiskPlayer(kShippedClips, 2, 1s);
    // Building the player and reading its figures must not open the device; the first sentence
    // does that.
    EXPECT_FALSE(player->DeviceOpen());
    SaySentence(first, *player);
    EXPECT_TRUE(player->DeviceOpen());
    const Clock::time_point idleFrom = Clock::now();
    // Polls in steps of 10 ms and gives up after kPromptly. The idle delay of 1 s fits well inside
    // that bound of 2 s.
    while (player->DeviceOpen() && Clock::now() - idleFrom < kPromptly) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(player->DeviceOpen());
    SaySentence(second, *player);
    EXPECT_TRUE(player->LastSentenceTiming().played);
    EXPECT_EQ(player->Figures().openings, 2);
  }
  // The disk driver starts its file anew on every opening: it holds the second sentence only.
  const Samples played = Audible(ReadRawSamples(DeviceOutput()));
  const Samples expected = Audible(Concatenated(SentenceClips(second)));
  ASSERT_EQ(played.size(), expected.size());
  EXPECT_TRUE(played == expected);
}

// Writes a shipped clip into the test's folder and changes it byte by byte.
void WriteChangedClip(const std::filesystem::path& file,
                      const std::function<void(std::vector<std::uint8_t>&)>& change) {
  // Every changed file starts from a good clip, so only the change made by the case can be the
  // reason it is refused.
  std::vector<std::uint8_t> bytes = testing::ReadBytes(kShippedClips / "3.wav");
  change(bytes);
  testing::WriteBytes(file, bytes);
}

// One kind of unusable file: make is given the path where the clip should be and puts the bad
// thing there, and name becomes the test's suffix, so it must be unique and hold only characters
// valid in a test name.
struct BadClip {
  std::string name;
  std::function<void(const std::filesystem::path&)> make;
  friend void PrintTo(const BadClip& clip, std::ostream* out) { *out << clip.name; }
};

class BadClipTest : public SdlClipPlayerTest, public ::testing::WithParamInterface<BadClip> {};

// Puts a good 2.wav beside the bad 1.wav and plays both through one player. The output must hold
// the good clip alone, so a bad file may neither add sound nor leave the player unable to go on.
TEST_P(BadClipTest, IsSilentReturnsPromptlyAndTheNextClipStillPlays) {
  std::filesystem::create_directory(ClipFolder());
  std::filesystem::copy_file(kShippedClips / "2.wav", ClipFolder() / "2.wav");
  GetParam().make(ClipFolder() / "1.wav");
  {
    const std::unique_ptr<SdlClipPlayer> player = DiskPlayer(ClipFolder());
    const Clock::time_point start = Clock::now();
    player->PlayClip("1.wav");
    EXPECT_LT(Clock::now() - start, kPromptly);
    // Must be read before the next clip is played, since the timing is that of the last sentence
    // only.
    EXPECT_FALSE(player->LastSentenceTiming().played);
    player->PlayClip("2.wav");
  }
  const Samples played = Audible(ReadRawSamples(DeviceOutput()));
  EXPECT_TRUE(played == Audible(ReadWavSamples(kShippedClips / "2.wav")));
}

// Some cases guard against a hang more than a wrong sound: a plain open of a fifo for reading
// blocks until somebody opens it for writing, and here nobody does.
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
                  // One byte over the cap, with the good header and samples still in front, so the
                  // size alone is what rules the file out.
                  std::filesystem::resize_file(f, kMaxClipFileBytes + 1);
                }},
        BadClip{"Empty", [](const std::filesystem::path& f) { testing::WriteBytes(f, {}); }},
        BadClip{"TruncatedHeader",
                [](const std::filesystem::path& f) {
                  // A plain WAV header has 12 bytes of RIFF, 8 of chunk heading and 16 of format,
                  // 36 in all, so a cut at 30 falls inside the format fields.
                  WriteChangedClip(f, [](auto& bytes) { bytes.resize(30); });
                }},
        BadClip{"TruncatedData",
                [](const std::filesystem::path& f) {
                  // The header survives and still declares the full data length, but only about
                  // half the bytes are there.
                  WriteChangedClip(f, [](auto& bytes) { bytes.resize(bytes.size() / 2); });
                }},
        BadClip{"Garbage",
                [](const std::filesystem::path& f) {
                  std::vector<std::uint8_t> bytes(4096);
                  std::uint32_t x = 12345;
                  // A fixed seed makes the same bytes on every run. The first step gives
                  // 3554416254, whose bits from 16 up end in the byte 220, so the file does not
                  // even begin with the R of RIFF.
                  for (auto& byte : bytes) byte = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
                  testing::WriteBytes(f, bytes);
                }},
        BadClip{"DataSizeLies",
                [](const std::filesystem::path& f) {
                  // The value is 256 short of 2 to the power 31, so it stays positive even in a
                  // signed 32-bit integer and cannot be turned away just for being negative.
                  WriteChangedClip(f, [](auto& bytes) { Put32(bytes, kDataSizeOffset, 0x7fffff00); });
                }},
        BadClip{"FormatSizeLies",
                [](const std::filesystem::path& f) {
                  WriteChangedClip(f, [](auto& bytes) { Put32(bytes, kFmtSizeOffset, 0x7fffff00); });
                }},
        BadClip{"ZeroChannels",
                [](const std::filesystem::path& f) {
                  // WAV stores the count low byte first and the shipped clip is mono, so clearing
                  // this one byte makes the whole field zero.
                  WriteChangedClip(f, [](auto& bytes) { bytes[kChannelsOffset] = 0; });
                }},
        BadClip{"ZeroRate",
                [](const std::filesystem::path& f) {
                  WriteChangedClip(f, [](auto& bytes) { Put32(bytes, kRateOffset, 0); });
                }},
        BadClip{"AbsurdRate",
                [](const std::filesystem::path& f) {
                  // Two thousand million still fits a signed 32-bit integer, so it arrives as a
                  // huge rate, not a negative one.
                  WriteChangedClip(f, [](auto& bytes) { Put32(bytes, kRateOffset, 2000000000); });
                }},
        BadClip{"Aiff",
                [](const std::filesystem::path& f) {
                  // Sox would choose the format by the file's extension; -t aiff overrides that,
                  // which leaves a sound but foreign file under a .wav name.
                  testing::RunSox("-n -t aiff '" + f.string() + "' synth 0.3 sine 300");
                }}),
    [](const ::testing::TestParamInfo<BadClip>& info) { return info.param.name; });

// A WAV encoding to try: soxFormat holds the sox options placed before the output file, which set
// its rate, channels, sample width and encoding.
struct ClipFormat {
  std::string name;
  std::string soxFormat;
  friend void PrintTo(const ClipFormat& format, std::ostream* out) { *out << format.name; }
};

class ClipFormatTest : public SdlClipPlayerTest,
                       public ::testing::WithParamInterface<ClipFormat> {};

TEST_P(ClipFormatTest, PlaysAtFullLength) {
  std::filesystem::create_directory(ClipFolder());
  constexpr double kSeconds = 0.5;
  // A tone that never touches zero, so its audible length is its whole length.
  testing::RunSox("-n " + GetParam().soxFormat + " '" + (ClipFolder() / "5.wav").string() +
                  "' synth " + std::to_string(kSeconds) + " sine 300 vol 0.3 dcshift 0.4");
  {
    const std::unique_ptr<SdlClipPlayer> player = DiskPlayer(ClipFolder());
    player->PlayClip("5.wav");
    EXPECT_TRUE(player->LastSentenceTiming().played);
  }
  // The device runs at 22050 Hz whatever the file's rate, so half a second is 11025 frames out,
  // whether the file held 4000 frames at 8000 Hz or 48000 at 96000 Hz. The tolerance of 4 frames
  // leaves room for rounding in the conversion.
  const double expectedFrames = kSeconds * 22050;
  EXPECT_NEAR(static_cast<double>(Audible(ReadRawSamples(DeviceOutput())).size()), expectedFrames,
              4);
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

TEST(SdlClipPlayerDeviceTest, WithoutADeviceASentenceReturnsAtOnceAfterOneTry) {
  // SDL reads SDL_AUDIODRIVER when its audio is initialised, so the new value counts only once any
  // earlier use has ended.
  testing::WaitForSdlAudioToEnd();
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlClipPlayer player(kShippedClips);
  for (int sentence = 1; sentence <= 2; ++sentence) {
    const Clock::time_point start = Clock::now();
    SaySentence({13, 100, 99, 199, kAddition}, player);
    EXPECT_LT(Clock::now() - start, kPromptly);
    EXPECT_FALSE(player.DeviceOpen());
    // One try for each sentence: the count is 1 after the first and 2 after the second. A failed
    // opening is neither repeated within a sentence nor remembered as final.
    EXPECT_EQ(player.Figures().openAttempts, sentence);
  }
  EXPECT_EQ(player.Figures().openings, 0);
}

// Sends what is written to stderr to a file for as long as it lives.
class CapturedStderr {
 public:
  // Works on descriptor 2 itself, so it also catches what C libraries print, which a swapped C++
  // stream buffer would miss. The old descriptor is duplicated first, because dup2 closes what 2
  // referred to.
  explicit CapturedStderr(const std::filesystem::path& file)
      : saved_(::dup(2)), file_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
    ::dup2(file_, 2);
  }
  // Descriptor 2 gets its old target back before the saved copy is closed; the other way round
  // there would be nothing left to restore.
  ~CapturedStderr() {
    ::dup2(saved_, 2);
    ::close(saved_);
    ::close(file_);
  }

 private:
  int saved_;
  int file_;
};

// ALSA, which SDL falls back to, prints its complaints about a missing card itself.
TEST(SdlClipPlayerDeviceTest, WithoutASoundCardNothingIsPrinted) {
  const testing::TempFolder folder;
  const std::filesystem::path printed = folder.path() / "stderr.txt";
  testing::WaitForSdlAudioToEnd();
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  // A card that is not there.
  ::setenv("ALSA_CONFIG_PATH", (folder.path() / "no-cards.conf").c_str(), 1);
  // An empty configuration defines no card or device for ALSA to open.
  testing::WriteBytes(folder.path() / "no-cards.conf", {});
  {
    // Declared before the player and so destroyed after it: anything printed while the player
    // shuts down is caught as well.
    const CapturedStderr captured(printed);
    SdlClipPlayer player(kShippedClips);
    SaySentence({13, 7, 8, 56, kMultiplication}, player);
    SaySentence({13, 9, 9, 0, kSubtraction}, player);
  }
  ::unsetenv("ALSA_CONFIG_PATH");
  EXPECT_EQ(testing::ReadBytes(printed).size(), 0u)
      << std::string(testing::ReadBytes(printed).begin(), testing::ReadBytes(printed).end());
}

TEST(SdlClipPlayerDeviceTest, AStalledDeviceEndsTheSentenceByItsDeadlineAndIsOpenedAfresh) {
  testing::WaitForSdlAudioToEnd();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlClipPlayer player(kShippedClips);
  // Opens the device, which must still be open after the clip for the pause below to reach it.
  player.PlayClip("7.wav");
  ASSERT_TRUE(player.DeviceOpen());
  // The player's device is the only one open, and SDL numbers opened devices from 2.
  for (SDL_AudioDeviceID id = 2; id < 16; ++id) SDL_PauseAudioDevice(id, 1);
  // A paused device stops asking for samples, so the clip can only end by the player's own
  // deadline. The bound is 3 s in all: 1 s, plus the 2 s of kPromptly.
  const Clock::time_point start = Clock::now();
  player.PlayClip("multiplied by.wav");
  EXPECT_LT(Clock::now() - start, 1s + kPromptly);
  EXPECT_FALSE(player.LastSentenceTiming().played);
  player.PlayClip("8.wav");
  EXPECT_TRUE(player.LastSentenceTiming().played);
  // One opening before the stall and one after it: the stalled device must be given up, not used
  // again for the next clip.
  EXPECT_EQ(player.Figures().openings, 2);
}

// A device that takes its samples at a third of their pace, as a starved sound server may,
// is slow but not stalled: the sentence is played whole, however late.
TEST_F(SdlClipPlayerTest, ASlowDeviceStillPlaysTheWholeSentence) {
  {
    // Three times the length of the player's period, 4096 frames.
    const std::unique_ptr<SdlClipPlayer> player = DiskPlayer(kShippedClips, 560);
    // A period of 4096 frames lasts about 186 ms and three of them about 557 ms, hence the 560. A
    // deadline reckoned from the clip's length alone would cut this sentence short.
    player->PlayClip("multiplied by.wav");
    EXPECT_TRUE(player->LastSentenceTiming().played);
  }
  EXPECT_TRUE(Audible(ReadRawSamples(DeviceOutput())) ==
              Audible(ReadWavSamples(kShippedClips / "multiplied by.wav")));
}

// Writing to a full disk makes SDL's disk driver report its device as lost, as a sound server
// that goes away does; a file that can be written is the server back again.
TEST_F(SdlClipPlayerTest, ALostDeviceEndsTheSentencePromptlyAndTheNextOneIsHeard) {
  const DrillState longSentence{13, 100, 99, 199, kAddition};
  const DrillState next{13, 7, 8, 56, kMultiplication};
  {
    // The disk driver reads its variables at each opening and the player has not opened the device
    // yet, so the file name set on the next line replaces the one DiskPlayer chose.
    const std::unique_ptr<SdlClipPlayer> player = DiskPlayer(kShippedClips, 23);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    const Clock::time_point start = Clock::now();
    SaySentence(longSentence, *player);
    // Well before the sentence's own length of some four seconds.
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_FALSE(player->LastSentenceTiming().played);

    ::setenv("SDL_DISKAUDIOFILE", DeviceOutput().c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "2", 1);
    // Needs a new opening, which picks up the restored file name. The first sentence went to
    // /dev/full, so the output must hold this one alone.
    SaySentence(next, *player);
    EXPECT_TRUE(player->LastSentenceTiming().played);
    EXPECT_EQ(player->Figures().openings, 2);
  }
  const Samples played = Audible(ReadRawSamples(DeviceOutput()));
  EXPECT_TRUE(played == Audible(Concatenated(SentenceClips(next))));
}

TEST_F(SdlClipPlayerTest, EverySentenceIsReportedEndedEvenWhenThePlayerGoes) {
  // The callbacks hold references to both counters and may still run while the player is being
  // destroyed, so the counters are declared outside its scope. They are atomic because the
  // callbacks may come from another thread.
  std::atomic<int> handedOver = 0;
  std::atomic<int> heard = 0;
  {
    const std::unique_ptr<SdlClipPlayer> player = DiskPlayer(kShippedClips, 23);
    for (int sentence = 0; sentence < 3; ++sentence) {
      // Returns without waiting, so the player is destroyed with sentences still pending. Each
      // must get both callbacks all the same, or a caller waiting for one would wait for ever.
      player->PlaySentence(SentenceClips({13, 7, 8, 56, kMultiplication}),
                           {[&] { ++handedOver; }, [&] { ++heard; }});
    }
  }
  EXPECT_EQ(handedOver, 3);
  EXPECT_EQ(heard, 3);
}

TEST_F(SdlClipPlayerTest, StopEndsTheClipAtOnceAndSilencesLaterOnes) {
  const Samples wholeClip = Audible(ReadWavSamples(kShippedClips / "multiplied by.wav"));
  {
    const std::unique_ptr<SdlClipPlayer> player = DiskPlayer(kShippedClips, 150);
    Clock::duration playTime{};
    // PlayClip blocks, so it needs a thread of its own for Stop to interrupt it. The join comes
    // before playTime is read, which makes the plain variable free of a race.
    std::thread speaker([&] {
      const Clock::time_point start = Clock::now();
      player->PlayClip("multiplied by.wav");
      playTime = Clock::now() - start;
    });
    std::this_thread::sleep_for(150ms);
    player->Stop();
    speaker.join();
    EXPECT_LT(playTime, 900ms);
    const Clock::time_point start = Clock::now();
    player->PlayClip("7.wav");
    // Stop is final for this player: a later clip returns at once and counts as not played.
    EXPECT_LT(Clock::now() - start, 100ms);
    EXPECT_FALSE(player->LastSentenceTiming().played);
  }
  EXPECT_LT(Audible(ReadRawSamples(DeviceOutput())).size(), wholeClip.size());
}

TEST(ShippedClipsTest, AreTheClipSetAsReadable16BitMonoWavs) {
  std::vector<std::string> wavFiles;
  for (const auto& entry : std::filesystem::directory_iterator(kShippedClips)) {
    if (entry.path().extension() == ".wav") wavFiles.push_back(entry.path().filename().string());
  }
  // The equal count, together with the loading of each name below, shows that the folder holds the
  // clip set with no stray WAV beside it.
  EXPECT_EQ(wavFiles.size(), kClipSet.size());
  EXPECT_TRUE(std::filesystem::exists(kShippedClips / "VOICE-LICENSE"));

  for (std::string_view name : kClipSet) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // Ends the test at the first clip that cannot be loaded, because spec and length would mean
    // nothing for it.
    ASSERT_NE(SDL_LoadWAV((kShippedClips / name).c_str(), &spec, &buffer, &length), nullptr)
        << name;
    SDL_FreeWAV(buffer);
    EXPECT_EQ(spec.format, AUDIO_S16LSB) << name;
    EXPECT_EQ(spec.channels, 1) << name;
    EXPECT_EQ(spec.freq, 22050) << name;
    // The length is in bytes and a 16-bit mono sample takes two, so 22050 bytes are 11025 samples,
    // or half a second at 22050 Hz.
    const double seconds = length / 2.0 / spec.freq;
    EXPECT_GT(seconds, 0.2) << name;
    EXPECT_LT(seconds, 1.5) << name;
  }
}

}  // namespace
}  // namespace brimbel
