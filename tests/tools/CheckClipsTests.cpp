/*
 * Runs the built clip checker as a child process and compares its printed lines and exit status
 * with expected text. Rows of the tables hold both the way to make a clip or folder and the lines
 * the checker must print for it. Two fixtures put all their rows' clips in one folder, run the
 * checker once for a suite and share the captured run between its tests; the other tests run it
 * themselves. In either case the files must be in place before the run, since the output is a
 * snapshot of that moment.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // Stays -1 when the shell cannot be started or does not exit normally, which no real exit code
  // can equal.
  int status = -1;
};

// The checker and the shipped clips beside it, copied where any user reaches them: the build
// tree may lie in a folder only root can enter.
const std::filesystem::path& CheckClipsForEveryone() {
  // Both statics are set up on the first call and last until the test program ends, so later runs
  // reuse the same copy. The folder comes first because the copy is made inside it.
  static const testing::TempFolder folder;
  static const std::filesystem::path copy = [] {
    const std::filesystem::path program = folder.path() / kCheckClips.filename();
    std::filesystem::copy_file(kCheckClips, program);
    // Without options, copy creates the target folder and takes only the files directly in it. The
    // clips must sit beside the program, where it looks for its own.
    std::filesystem::copy(kCheckClips.parent_path() / "clips", folder.path() / "clips");
    return program;
  }();
  return copy;
}

// Runs the checker with the environment's XDG_DATA_HOME set to dataHome, so that the folder of
// one's own clips is the test's and never the home folder's of whoever runs the tests. A folder's
// permissions bind every user but root: run as root, asUser runs the checker as nobody.
CheckRun CheckClips(const std::string& arguments, const std::filesystem::path& dataHome,
                    bool asUser = false) {
  CheckRun run;
  // Any user but root is already bound by permissions, so the switch to nobody is needed, and
  // possible, only as root.
  const bool asNobody = asUser && ::geteuid() == 0;
  // The groups are cleared too, or nobody would keep root's supplementary groups and the access
  // they give.
  const std::string user = asNobody ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
  const std::filesystem::path& program = asNobody ? CheckClipsForEveryone() : kCheckClips;
  // The assignment stands before setpriv, which hands its environment on to the checker. The paths
  // are quoted here, but arguments go in as they are, so callers quote their own. Standard error
  // is joined to the output, so a stray message there would also turn up among the lines.
  const std::string command = "XDG_DATA_HOME='" + dataHome.string() + "' " + user + "'" +
                              program.string() + "' " + arguments + " 2>&1";
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return run;
  std::string text;
  // A line longer than the buffer arrives in pieces and is joined again in text; the lines are
  // split only afterwards. The row with a path of over 4096 characters depends on that.
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, output) != nullptr) text += buffer;
  // Called only after the output is read to its end, as closing earlier could cut the checker off
  // while it still writes. The result is a wait status, from which the exit code has to be
  // extracted.
  const int status = ::pclose(output);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream stream(text);
  // The newline that ends the output yields no empty last line, so the tests can take lines.back()
  // as the last line printed.
  for (std::string line; std::getline(stream, line);) run.lines.push_back(line);
  return run;
}

// Takes the reason from the program's own ClipFaultText, so the expected lines follow when its
// wording changes.
std::string Silent(ClipFault fault) { return "; silent: " + std::string(ClipFaultText(fault)); }

struct ClipLine {
  std::string name;
  std::string clip;
  // Gets the path of the clip's copy in the test folder and may leave, replace, shorten or remove
  // it.
  std::function<void(const std::filesystem::path&)> make;
  std::string expected;
  // GoogleTest finds this by argument-dependent lookup and shows the row's name in messages
  // instead of the bytes of the struct.
  friend void PrintTo(const ClipLine& line, std::ostream* out) { *out << line.name; }
};

// Every clip of the set shipped, but for the ones the rows below make, checked once.
class CheckedFolderTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once for each suite. CheckClipsTest inherits it, so the folder is built
  // and checked once for that suite and once for the plain CheckedFolderTest.
  static void SetUpTestSuite();
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // Static because each test gets a fresh fixture object, while the folder and the run must
  // outlast them all.
  static testing::TempFolder* folder_;
  static CheckRun run_;
};

testing::TempFolder* CheckedFolderTest::folder_ = nullptr;
CheckRun CheckedFolderTest::run_;

// Each row needs a clip of its own, as all rows change the same folder before the one run. A row
// that adds or removes a silent clip also changes the count expected in
// CountsThePlayingClipsAndFailsWhenOneIsSilent.
const ClipLine kLines[] = {
    {"Good", "1.wav", [](const std::filesystem::path&) {},
     "1.wav: found, WAV PCM 16-bit, 22050 Hz, mono, 0.48 s, peak -4.2 dBFS, RMS -21.7 dBFS; "
     "plays"},
    {"KnownTone", "5.wav",
     [](const std::filesystem::path& f) {
       // A sine of amplitude 0.5 peaks at 20 log10(0.5) = -6.0 dBFS, and its RMS lies 3.0 dB
       // lower, at -9.0. At 441 Hz a period is exactly 100 samples, so one sample falls right on
       // the crest.
       testing::RunSox("-r 44100 -n -c 2 -b 32 -e floating-point '" + f.string() +
                       "' synth 0.25 sine 441 vol 0.5");
     },
     "5.wav: found, WAV float 32-bit, 44100 Hz, stereo, 0.25 s, peak -6.0 dBFS, RMS -9.0 dBFS; "
     "plays"},
    {"Missing", "2.wav", [](const std::filesystem::path& f) { std::filesystem::remove(f); },
     "2.wav: missing" + Silent(ClipFault::kMissing)},
    {"Broken", "3.wav",
     [](const std::filesystem::path& f) {
       // Half the file keeps the header, which still announces the full length of sound.
       std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
     },
     "3.wav: found" + Silent(ClipFault::kCutShort)},
    {"TooLong", "4.wav",
     [](const std::filesystem::path& f) {
       // The format and length are still printed for a clip that is too long, but no peak or RMS.
       testing::RunSox("-r 8000 -n -b 8 '" + f.string() + "' synth 31 sine 300");
     },
     "4.wav: found, WAV PCM 8-bit, 8000 Hz, mono, 31.00 s" + Silent(ClipFault::kTooLong)},
    {"NotWav", "6.wav",
     [](const std::filesystem::path& f) {
       // The explicit type outweighs the .wav ending, so AIFF data lies under a WAV name.
       testing::RunSox("-r 8000 -n -t aiff '" + f.string() + "' synth 0.2 sine 300");
     },
     "6.wav: found" + Silent(ClipFault::kNotWav)},
};

// The whole set is copied first, then the rows change their clips, and only then does the checker
// run.
void CheckedFolderTest::SetUpTestSuite() {
  folder_ = new testing::TempFolder;
  std::filesystem::copy(kShippedClips, folder_->path(), std::filesystem::copy_options::recursive);
  for (const ClipLine& line : kLines) line.make(folder_->path() / line.clip);
  run_ = CheckClips("'" + folder_->path().string() + "'", folder_->path());
}

// Uses WithParamInterface because the fixture already derives from Test; TestWithParam would bring
// in a second Test base.
class CheckClipsTest : public CheckedFolderTest, public ::testing::WithParamInterface<ClipLine> {};

TEST_P(CheckClipsTest, PrintsTheClipsLine) {
  // The whole line must match but may stand anywhere in the output; a failure prints all the
  // lines.
  EXPECT_NE(std::ranges::find(run_.lines, GetParam().expected), run_.lines.end())
      << ::testing::PrintToString(run_.lines);
}

INSTANTIATE_TEST_SUITE_P(Clips, CheckClipsTest, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<ClipLine>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so the row names must too.
                           return info.param.name;
                         });

TEST_F(CheckedFolderTest, CountsThePlayingClipsAndFailsWhenOneIsSilent) {
  // One line for each clip, plus the heading and the count. It is an assertion because front() and
  // back() need a line to exist.
  ASSERT_EQ(run_.lines.size(), kClipSet.size() + 2);
  EXPECT_EQ(run_.lines.front(), "Clips in " + folder_->path().string() + ":");
  // Four rows make a silent clip: Missing, Broken, TooLong and NotWav, and 29 - 4 = 25.
  EXPECT_EQ(run_.lines.back(), "25 of 29 clips play.");
  EXPECT_EQ(run_.status, 1);
}

TEST(CheckClipsProgramTest, ChecksTheProgramsOwnClipsByDefault) {
  // An empty data home, so there are no own clips and each shipped one is used.
  const testing::TempFolder dataHome;
  const CheckRun run = CheckClips("", dataHome.path());
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines.front(),
            "Clips in " + (kCheckClips.parent_path() / "clips").lexically_normal().string() + ":");
  EXPECT_EQ(run.lines[1], "Your own clips: none; one put in " +
                              (dataHome.path() / "brimbel" / "my-clips").string() +
                              " is played instead of the shipped clip of its name.");
  EXPECT_EQ(run.lines.back(), "29 of 29 clips play.");
  EXPECT_EQ(run.status, 0);
}

// Without a folder, the clips the program would play: a parent's own where it plays, with a
// warning for each way it would stand out beside the shipped ones, else the shipped one. Each row
// makes one own clip and lists every line the checker prints of that clip, in order.
struct OwnClipLines {
  std::string name;
  std::string clip;
  // The clip made by sox; empty: no such own clip; "cut short" or "link loop": as they say.
  std::string soxArguments;
  // Compared as a whole, so an extra line fails the test as much as a missing one.
  std::vector<std::string> expected;
  friend void PrintTo(const OwnClipLines& lines, std::ostream* out) { *out << lines.name; }
};

// Amplitude 0.1 gives a peak of -20.0 dBFS and an RMS of -23.0. Both strings must stay above
// kOwnLines, which reads them while it is initialised, in the order of definition.
const std::string kQuietTone = "synth 0.5 sine 440 vol 0.1";
const std::string kMade = "found, WAV PCM 16-bit, 22050 Hz, mono, ";

// One second of padding on the half-second tone spreads its power over three times the length: 10
// log10(1/3) = -4.8 dB, so the RMS falls from -23.0 to -27.8. No loudness warning is expected
// there, as that one goes by the word alone.
const OwnClipLines kOwnLines[] = {
    {"OwnPlays",
     "7.wav",
     kQuietTone,
     {"7.wav (own): " + kMade + "0.50 s, peak -20.0 dBFS, RMS -23.0 dBFS; plays"}},
    {"NoOwnClip",
     "2.wav",
     "",
     {"2.wav (shipped): " + kMade + "0.47 s, peak -5.1 dBFS, RMS -21.7 dBFS; plays"}},
    {"OwnSilentLeavesTheShipped",
     "8.wav",
     "cut short",
     {"8.wav (own): found" + Silent(ClipFault::kCutShort),
      "8.wav (shipped): " + kMade + "0.37 s, peak -1.7 dBFS, RMS -21.9 dBFS; plays"}},
    {"OwnALinkLoop",
     "6.wav",
     "link loop",
     {"6.wav (own): found" + Silent(ClipFault::kLinkLoop),
      "6.wav (shipped): " + kMade + "0.58 s, peak -3.1 dBFS, RMS -21.5 dBFS; plays"}},
    {"LongSilenceBefore",
     "9.wav",
     kQuietTone + " pad 1 0",
     {"9.wav (own): " + kMade + "1.50 s, peak -20.0 dBFS, RMS -27.8 dBFS; plays",
      "9.wav (own): warning: 1.00 s of silence before the word, against at most 0.13 s in the "
      "shipped clips"}},
    {"LongSilenceAfter",
     "3.wav",
     kQuietTone + " pad 0 1",
     {"3.wav (own): " + kMade + "1.50 s, peak -20.0 dBFS, RMS -27.8 dBFS; plays",
      "3.wav (own): warning: 1.00 s of silence after the word, against at most 0.07 s in the "
      "shipped clips"}},
    {"MuchQuieter",
     "4.wav",
     "synth 0.5 sine 440 vol 0.01",
     {"4.wav (own): " + kMade + "0.50 s, peak -40.0 dBFS, RMS -43.0 dBFS; plays",
      "4.wav (own): warning: much quieter than the shipped clips: the word at -43.0 dBFS RMS, "
      "theirs from -20.8 to -19.9 dBFS"}},
    {"MuchLouder",
     "5.wav",
     "synth 0.5 square 440 vol 0.8",
     {"5.wav (own): " + kMade + "0.50 s, peak -0.4 dBFS, RMS -2.0 dBFS; plays",
      "5.wav (own): warning: much louder than the shipped clips: the word at -2.0 dBFS RMS, "
      "theirs from -20.8 to -19.9 dBFS"}},
};

// One run of the checker with every row's own clip in place.
class OwnFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite() {
    delete dataHome_;
    dataHome_ = nullptr;
  }
  static testing::TempFolder* dataHome_;
  static CheckRun run_;
};

testing::TempFolder* OwnFolderTest::dataHome_ = nullptr;
CheckRun OwnFolderTest::run_;

void OwnFolderTest::SetUpTestSuite() {
  dataHome_ = new testing::TempFolder;
  const std::filesystem::path own = dataHome_->path() / "brimbel" / "my-clips";
  std::filesystem::create_directories(own);
  for (const OwnClipLines& lines : kOwnLines) {
    const std::filesystem::path clip = own / lines.clip;
    if (lines.soxArguments == "link loop") {
      // A relative target is resolved from the link's own folder, so the link points to itself.
      std::filesystem::create_symlink(lines.clip, clip);
    } else if (lines.soxArguments == "cut short") {
      std::filesystem::copy_file(kShippedClips / lines.clip, clip);
      std::filesystem::resize_file(clip, std::filesystem::file_size(clip) / 2);
    } else if (!lines.soxArguments.empty()) {
      // Rows with empty soxArguments get here without making a file. The rate, channel and depth
      // options are those kMade expects.
      testing::RunSox("-n -r 22050 -c 1 -b 16 '" + clip.string() + "' " + lines.soxArguments);
    }
  }
  run_ = CheckClips("", dataHome_->path());
}

class OwnClipLinesTest : public OwnFolderTest,
                         public ::testing::WithParamInterface<OwnClipLines> {};

TEST_P(OwnClipLinesTest, PrintsWhereTheClipComesFromAndHowItFits) {
  std::vector<std::string> lines;
  for (const std::string& line : run_.lines) {
    // The bracket after the name takes in both the (own) and the (shipped) lines of this clip,
    // warnings included.
    if (line.starts_with(GetParam().clip + " (")) lines.push_back(line);
  }
  EXPECT_EQ(lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Clips, OwnClipLinesTest, ::testing::ValuesIn(kOwnLines),
                         [](const ::testing::TestParamInfo<OwnClipLines>& info) {
                           return info.param.name;
                         });

TEST_F(OwnFolderTest, NamesBothFoldersAndCountsOwnClipsWithoutFailingOnWarnings) {
  ASSERT_GE(run_.lines.size(), 2u);
  EXPECT_EQ(run_.lines[1], "Your own clips in " +
                               (dataHome_->path() / "brimbel" / "my-clips").string() +
                               ", each played instead of the shipped clip of its name:");
  // Five rows make an own clip that plays. The two silent own clips give way to their shipped
  // ones, so all 29 still play, and warnings leave the status at 0.
  EXPECT_EQ(run_.lines.back(), "29 of 29 clips play, 5 of them your own.");
  EXPECT_EQ(run_.status, 0);
}

// An own folder whose clips cannot even be looked for: the checker says why, as the folder given
// and as one's own folder, and never that a clip there was found nor that one put there plays.
struct UnreachableFolder {
  std::string name;
  // Makes the own clips' folder in a data home under root; returns that data home.
  std::function<std::filesystem::path(const std::filesystem::path& root)> make;
  // The part of the message that both runs share, each within a sentence of its own.
  std::string trouble;
  bool asUser = false;
  friend void PrintTo(const UnreachableFolder& folder, std::ostream* out) { *out << folder.name; }
};

std::filesystem::path OwnFolderIn(const std::filesystem::path& dataHome) {
  return dataHome / "brimbel" / "my-clips";
}

// An own folder holding every shipped clip, which would all play were the folder reachable.
std::filesystem::path FullOwnFolder(const std::filesystem::path& root) {
  std::filesystem::create_directories(OwnFolderIn(root));
  std::filesystem::copy(kShippedClips, OwnFolderIn(root), std::filesystem::copy_options::recursive);
  return root;
}

const UnreachableFolder kUnreachableFolders[] = {
    {"LinkLoop",
     [](const std::filesystem::path& root) {
       std::filesystem::create_directories(root / "brimbel");
       std::filesystem::create_directory_symlink("my-clips", OwnFolderIn(root));
       return root;
     },
     "cannot be read: a loop of symbolic links"},
    {"PathOverPathMax",
     [](const std::filesystem::path& root) {
       // Only the path's text grows, by 201 characters a turn, and no folder is made. From a root
       // of 20 characters the own folder's path starts at 37 and passes 4096 after 21 turns, at
       // 4258. Each name stays below the usual limit of 255, so it is the whole path that is too
       // long.
       std::filesystem::path dataHome = root;
       while (OwnFolderIn(dataHome).string().size() <= 4096) dataHome /= std::string(200, 'a');
       return dataHome;
     },
     "cannot be read: its path is too long"},
    {"NoPermission",
     [](const std::filesystem::path& root) {
       FullOwnFolder(root);
       // Comes last, since filling the folder needs the very rights taken away here.
       std::filesystem::permissions(OwnFolderIn(root), std::filesystem::perms::none);
       return root;
     },
     "cannot be read (permissions?)", true},
    {"NotAFolder",
     [](const std::filesystem::path& root) {
       std::filesystem::create_directories(root / "brimbel");
       // A plain file of one byte stands where the folder should be.
       testing::WriteBytes(OwnFolderIn(root), {1});
       return root;
     },
     "is not a folder"},
};

class UnreachableFolderTest : public ::testing::TestWithParam<UnreachableFolder> {
 protected:
  // Runs before root_ is destroyed and gives the rights back, without which an ordinary user could
  // not empty the folder. The error code keeps a missing folder or a link loop from throwing out
  // of a destructor.
  ~UnreachableFolderTest() override {
    std::error_code error;
    std::filesystem::permissions(OwnFolderIn(root_.path()), std::filesystem::perms::owner_all,
                                 error);
  }
  const testing::TempFolder root_;
};

TEST_P(UnreachableFolderTest, SaysWhyNoClipThereIsPlayed) {
  const std::filesystem::path dataHome = GetParam().make(root_.path());
  const std::string own = OwnFolderIn(dataHome).string();

  const CheckRun given = CheckClips("'" + own + "'", dataHome, GetParam().asUser);
  // Exactly three lines: no clip is listed when the folder itself cannot be used.
  EXPECT_EQ(given.lines,
            (std::vector<std::string>{"Clips in " + own + ":",
                                      own + " " + GetParam().trouble + "; no clip in it plays.",
                                      "0 of 29 clips play."}));
  EXPECT_EQ(given.status, 1);

  // The same folder again, now reached through the data home. The shipped clips must all step in,
  // one line each, and no line may speak of an own clip.
  const CheckRun program = CheckClips("", dataHome, GetParam().asUser);
  ASSERT_GE(program.lines.size(), 2u) << ::testing::PrintToString(program.lines);
  EXPECT_EQ(program.lines[1], "Your own clips: none; " + own + " " + GetParam().trouble +
                                  ", so no clip put there is played.");
  EXPECT_EQ(std::ranges::count_if(
                program.lines,
                [](const std::string& line) { return line.find("(own)") != std::string::npos; }),
            0)
      << ::testing::PrintToString(program.lines);
  EXPECT_EQ(std::ranges::count_if(program.lines,
                                  [](const std::string& line) {
                                    return line.find("(shipped)") != std::string::npos;
                                  }),
            static_cast<std::ptrdiff_t>(kClipSet.size()));
}

INSTANTIATE_TEST_SUITE_P(Folders, UnreachableFolderTest, ::testing::ValuesIn(kUnreachableFolders),
                         [](const ::testing::TestParamInfo<UnreachableFolder>& info) {
                           return info.param.name;
                         });

TEST(CheckClipsProgramTest, RefusesOptionsWithUsage) {
  const testing::TempFolder dataHome;
  const CheckRun run = CheckClips("--frobnicate", dataHome.path());
  ASSERT_FALSE(run.lines.empty());
  // Searching backwards from position 0 can match only at the very start, so the result is 0 or
  // npos.
  EXPECT_EQ(run.lines.front().rfind("Usage: ", 0), 0u) << run.lines.front();
  // Differs from the 1 given for silent clips, so a caller can tell misuse from a failed check.
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace brimbel
