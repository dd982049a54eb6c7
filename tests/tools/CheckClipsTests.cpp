/*
 * Runs the clip checker as a process of its own and compares the lines it prints and its exit
 * status with what a folder of clips should yield. The fixture copies the shipped clips to a
 * temporary folder, lets the rows of kLines alter some of them and runs the program on the result;
 * its tests only read that shared outcome. Two more tests run the program without arguments and
 * with an option it does not know.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "speech/ClipFault.h"
#include "speech/ClipNames.h"
#include "support/SoundFiles.h"
#include "support/TempFolder.h"

namespace brimbel {
namespace {

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;
const std::filesystem::path kCheckClips = BRIMBEL_CHECK_CLIPS;

struct CheckRun {
  std::vector<std::string> lines;
  int status = -1;
};

// The arguments reach the shell as they are, so a caller quotes its own paths. Standard error is
// merged into the output. The status is -1 when popen fails or the command did not exit normally,
// which no test expects.
CheckRun CheckClips(const std::string& arguments) {
  CheckRun run;
  const std::string command = "'" + kCheckClips.string() + "' " + arguments + " 2>&1";
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return run;
  std::string text;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, output) != nullptr) text += buffer;
  const int status = ::pclose(output);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) run.lines.push_back(line);
  return run;
}

std::string Silent(ClipFault fault) { return "; silent: " + std::string(ClipFaultText(fault)); }

struct ClipLine {
  std::string name;
  std::string clip;
  std::function<void(const std::filesystem::path&)> make;
  std::string expected;
  friend void PrintTo(const ClipLine& line, std::ostream* out) { *out << line.name; }
};

// Every clip of the set shipped, but for the ones the rows below make, checked once.
class CheckedFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static testing::TempFolder* folder_;
  static CheckRun run_;
};

testing::TempFolder* CheckedFolderTest::folder_ = nullptr;
CheckRun CheckedFolderTest::run_;

const ClipLine kLines[] = {
    {"Good", "1.wav", [](const std::filesystem::path&) {},
     "1.wav: found, WAV PCM 16-bit, 22050 Hz, mono, 0.42 s, peak -6.5 dBFS, RMS -20.9 dBFS; "
     "plays"},
    {"KnownTone", "5.wav",
     [](const std::filesystem::path& f) {
       // Half of full scale peaks at 20 log10(0.5) = -6.0 dBFS, and a sine's RMS is its peak over
       // the square root of 2, here 0.354 or -9.0 dBFS. A 441 Hz period is exactly 100 samples at
       // 44100 Hz, so samples fall right on the crests.
       testing::RunSox("-r 44100 -n -c 2 -b 32 -e floating-point '" + f.string() +
                       "' synth 0.25 sine 441 vol 0.5");
     },
     "5.wav: found, WAV float 32-bit, 44100 Hz, stereo, 0.25 s, peak -6.0 dBFS, RMS -9.0 dBFS; "
     "plays"},
    {"Missing", "2.wav", [](const std::filesystem::path& f) { std::filesystem::remove(f); },
     "2.wav: missing" + Silent(ClipFault::kMissing)},
    {"Broken", "3.wav",
     [](const std::filesystem::path& f) {
       // The half that stays holds the header, which still states the full length.
       std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
     },
     "3.wav: found" + Silent(ClipFault::kCutShort)},
    {"TooLong", "4.wav",
     [](const std::filesystem::path& f) {
       testing::RunSox("-r 8000 -n -b 8 '" + f.string() + "' synth 31 sine 300");
     },
     "4.wav: found, WAV PCM 8-bit, 8000 Hz, mono, 31.00 s" + Silent(ClipFault::kTooLong)},
    {"NotWav", "6.wav",
     [](const std::filesystem::path& f) {
       // The -t option overrides the type sox would take from the .wav name.
       testing::RunSox("-r 8000 -n -t aiff '" + f.string() + "' synth 0.2 sine 300");
     },
     "6.wav: found" + Silent(ClipFault::kNotWav)},
};

// Defined after kLines because it walks that table. googletest calls it once for each suite, so
// CheckClipsTest and CheckedFolderTest each check a copy of their own. The rows must alter the
// copy before the program runs.
void CheckedFolderTest::SetUpTestSuite() {
  folder_ = new testing::TempFolder;
  std::filesystem::copy(kShippedClips, folder_->path(), std::filesystem::copy_options::recursive);
  for (const ClipLine& line : kLines) line.make(folder_->path() / line.clip);
  run_ = CheckClips("'" + folder_->path().string() + "'");
}

class CheckClipsTest : public CheckedFolderTest, public ::testing::WithParamInterface<ClipLine> {};

TEST_P(CheckClipsTest, PrintsTheClipsLine) {
  EXPECT_NE(std::ranges::find(run_.lines, GetParam().expected), run_.lines.end())
      << ::testing::PrintToString(run_.lines);
}

INSTANTIATE_TEST_SUITE_P(Clips, CheckClipsTest, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<ClipLine>& info) {
                           return info.param.name;
                         });

TEST_F(CheckedFolderTest, CountsThePlayingClipsAndFailsWhenOneIsSilent) {
  // A heading, one line for each clip, and the total.
  ASSERT_EQ(run_.lines.size(), kClipSet.size() + 2);
  EXPECT_EQ(run_.lines.front(), "Clips in " + folder_->path().string() + ":");
  // Missing, Broken, TooLong and NotWav each silence one clip, and 29 - 4 = 25; the clip that
  // KnownTone replaces still plays.
  EXPECT_EQ(run_.lines.back(), "25 of 29 clips play.");
  EXPECT_EQ(run_.status, 1);
}

TEST(CheckClipsProgramTest, ChecksTheProgramsOwnClipsByDefault) {
  const CheckRun run = CheckClips("");
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.front(),
            "Clips in " + (kCheckClips.parent_path() / "clips").lexically_normal().string() + ":");
  EXPECT_EQ(run.lines.back(), "29 of 29 clips play.");
  EXPECT_EQ(run.status, 0);
}

TEST(CheckClipsProgramTest, RefusesOptionsWithUsage) {
  const CheckRun run = CheckClips("--frobnicate");
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.front().rfind("Usage: ", 0), 0u) << run.lines.front();
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace brimbel
