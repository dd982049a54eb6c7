/*
 * Checks where clips and the sound module are looked for, where a user's own clips belong, and how
 * reading a clip file reports what went wrong. Most tests are table driven: a case struct
 * describes a layout, environment or obstacle, the test body builds it under a fresh temporary
 * root, calls the function and compares the result with the case. Two pieces of process-wide state
 * are touched, the working directory and the environment variables, and each is put back so that
 * later tests in the same process start unchanged. The environment table and the link and path
 * length cases are built only off Windows.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "speech/ClipFile.h"
#include "speech/ClipFolder.h"
#include "support/TempFolder.h"

namespace brimbel {
namespace {

// One directory layout and the search result it should give. The paths are relative to the
// temporary root, and the clip folder and sound module suites share the struct, so an empty
// expected means that nothing is found in either.
struct FolderCase {
  std::string name;
  std::vector<std::string> folders;  // made under a temporary root
  // Written as empty files after the folders exist; each case lists a file's parent among its
  // folders.
  std::vector<std::string> files;
  std::string executableDir;
  std::string expected;  // empty: no clip folder
  // GoogleTest finds this through argument-dependent lookup and prints the case name in its
  // messages instead of a dump of the object's bytes.
  friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }
};

class FindClipFolderTest : public ::testing::TestWithParam<FolderCase> {};

// Builds the layout, then searches from a working directory that holds a decoy "clips" folder. A
// search that resolved "clips" against the working directory would find the decoy in NeitherThere,
// where nothing is expected.
TEST_P(FindClipFolderTest, LooksBesideTheExecutableThenUnderShare) {
  const testing::TempFolder root;
  for (const std::string& folder : GetParam().folders) {
    std::filesystem::create_directories(root.path() / folder);
  }
  for (const std::string& file : GetParam().files) testing::WriteBytes(root.path() / file, {});
  // Starting the program from a folder that holds "clips" must not matter.
  std::filesystem::create_directories(root.path() / "cwd" / "clips");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(root.path() / "cwd");

  const auto found = FindClipFolder(root.path() / GetParam().executableDir);
  // Put back before any assertion, because a failing ASSERT_TRUE returns from the body at once and
  // would leave later tests running in this folder.
  std::filesystem::current_path(previous);
  if (GetParam().expected.empty()) {
    // The streamed *found is evaluated only when the expectation fails, which is when found holds
    // a path.
    EXPECT_FALSE(found.has_value()) << *found;
  } else {
    ASSERT_TRUE(found.has_value());
    // Only the expected side is normalized, so the search itself must return a path without
    // dot-dot parts: usr/share/brimbel/clips, not usr/bin/../share/brimbel/clips.
    EXPECT_EQ(*found, (root.path() / GetParam().expected).lexically_normal());
  }
}

// BesideWinsOverShare has both folders present and so fixes the order of the search. ClipsIsAFile
// shows that the name alone is not enough: a regular file called clips is passed over. The last
// argument turns each case name into part of the test name, so names must be unique within the
// suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindClipFolderTest,
    ::testing::Values(FolderCase{"BuildTree", {"build/clips"}, {}, "build", "build/clips"},
                      FolderCase{"Installed",
                                 {"usr/bin", "usr/share/brimbel/clips"},
                                 {},
                                 "usr/bin",
                                 "usr/share/brimbel/clips"},
                      FolderCase{"BesideWinsOverShare",
                                 {"usr/bin/clips", "usr/share/brimbel/clips"},
                                 {},
                                 "usr/bin",
                                 "usr/bin/clips"},
                      FolderCase{"ClipsIsAFile", {"bin"}, {"bin/clips"}, "bin", ""},
                      FolderCase{"NeitherThere", {"bin"}, {}, "bin", ""}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

class FindSoundModuleTest : public ::testing::TestWithParam<FolderCase> {};

// Works like the clip folder test, but expected names the module file itself, not the folder that
// holds it.
TEST_P(FindSoundModuleTest, LooksBesideTheExecutableThenUnderLib) {
  const testing::TempFolder root;
  for (const std::string& folder : GetParam().folders) {
    std::filesystem::create_directories(root.path() / folder);
  }
  for (const std::string& file : GetParam().files) testing::WriteBytes(root.path() / file, {});

  const auto found = FindSoundModule(root.path() / GetParam().executableDir);
  if (GetParam().expected.empty()) {
    EXPECT_FALSE(found.has_value()) << *found;
  } else {
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, (root.path() / GetParam().expected).lexically_normal());
  }
}

// The module's file name as the build names it: libbrimbel-sound.so, or .dll on Windows.
const std::string kInstalledModule =
    std::string("usr/") + BRIMBEL_INSTALL_LIBDIR + "/brimbel/" + BRIMBEL_SOUND_MODULE_NAME;

// The module paths are put together by joining adjacent literals, so both macros must expand to
// string literals. Elsewhere places the module in opt, which is neither beside bin nor under the
// library folder, and expects no result. ModuleIsAFolder gives a directory the module's name and
// expects it to be refused.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindSoundModuleTest,
    ::testing::Values(
        FolderCase{"BuildTree",
                   {"build"},
                   {"build/" BRIMBEL_SOUND_MODULE_NAME},
                   "build",
                   "build/" BRIMBEL_SOUND_MODULE_NAME},
        FolderCase{"Installed",
                   {"usr/bin", "usr/" BRIMBEL_INSTALL_LIBDIR "/brimbel"},
                   {kInstalledModule},
                   "usr/bin",
                   kInstalledModule},
        FolderCase{"Elsewhere", {"bin", "opt"}, {"opt/" BRIMBEL_SOUND_MODULE_NAME}, "bin", ""},
        FolderCase{"ModuleIsAFolder", {"bin/" BRIMBEL_SOUND_MODULE_NAME}, {}, "bin", ""}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

#ifdef _WIN32
TEST(OwnClipFolderTest, IsInTheRoamingApplicationData) {
  // Read as wide characters, so a user name outside the current code page reaches the expected
  // path unchanged.
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  ASSERT_NE(appData, nullptr);
  const std::optional<std::filesystem::path> own = OwnClipFolder();
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->lexically_normal(),
            (std::filesystem::path(appData) / "Brimbel" / "my-clips").lexically_normal());
}
#else
// The folder the XDG rules give: an XDG_DATA_HOME that is empty or relative is ignored.
struct OwnFolderCase {
  std::string name;
  const char* xdgDataHome;  // null: unset
  const char* home;         // null: unset
  std::string expected;     // empty: no own folder
  friend void PrintTo(const OwnFolderCase& c, std::ostream* out) { *out << c.name; }
};

// Sets the two variables for the test, and puts them back as they were for the tests after it.
class OwnClipFolderTest : public ::testing::TestWithParam<OwnFolderCase> {
 protected:
  void SetUp() override {
    for (const char* variable : kVariables) {
      const char* value = std::getenv(variable);
      // The value is copied into a string because the pointer from getenv may go stale once the
      // variable is set again. A variable that was unset is kept as nullopt, which differs from
      // one set to an empty string.
      kept_.emplace_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // Runs even when an ASSERT ends the test body early, so the changed variables do not leak into
  // later tests.
  void TearDown() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      Set(kVariables[i], kept_[i] ? kept_[i]->c_str() : nullptr);
    }
  }
  // Null removes the variable, while "" sets it to an empty value. DataHomeUnset and DataHomeEmpty
  // depend on that difference.
  static void Set(const char* variable, const char* value) {
    if (value == nullptr) {
      ::unsetenv(variable);
    } else {
      ::setenv(variable, value, 1);
    }
  }

 private:
  static constexpr std::array<const char*, 2> kVariables{"XDG_DATA_HOME", "HOME"};
  // Filled by SetUp in the order of kVariables; TearDown pairs the two by index.
  std::vector<std::optional<std::string> > kept_;
};

TEST_P(OwnClipFolderTest, FollowsTheXdgDataHome) {
  // Both variables are set in every case, so the environment the tests were started with cannot
  // affect the result.
  Set("XDG_DATA_HOME", GetParam().xdgDataHome);
  Set("HOME", GetParam().home);
  const std::optional<std::filesystem::path> own = OwnClipFolder();
  if (GetParam().expected.empty()) {
    EXPECT_FALSE(own.has_value()) << *own;
  } else {
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(*own, GetParam().expected);
  }
}

// With a usable data home, HOME is not needed, as NoHomeButDataHome shows. Otherwise the folder
// falls back to .local/share under HOME, and a HOME that is unset or relative gives no folder at
// all.
INSTANTIATE_TEST_SUITE_P(
    Environments, OwnClipFolderTest,
    ::testing::Values(OwnFolderCase{"DataHomeSet", "/srv/ann/data", "/home/ann",
                                    "/srv/ann/data/brimbel/my-clips"},
                      OwnFolderCase{"DataHomeUnset", nullptr, "/home/ann",
                                    "/home/ann/.local/share/brimbel/my-clips"},
                      OwnFolderCase{"DataHomeEmpty", "", "/home/ann",
                                    "/home/ann/.local/share/brimbel/my-clips"},
                      OwnFolderCase{"DataHomeRelative", "data", "/home/ann",
                                    "/home/ann/.local/share/brimbel/my-clips"},
                      OwnFolderCase{"DataHomeWithTrailingSlash", "/srv/ann/data/", "/home/ann",
                                    "/srv/ann/data/brimbel/my-clips"},
                      OwnFolderCase{"NoHome", nullptr, nullptr, ""},
                      OwnFolderCase{"RelativeHome", nullptr, "ann", ""},
                      OwnFolderCase{"NoHomeButDataHome", "/srv/ann/data", nullptr,
                                    "/srv/ann/data/brimbel/my-clips"}),
    [](const ::testing::TestParamInfo<OwnFolderCase>& info) { return info.param.name; });
#endif

TEST(ReadClipFileTest, ReadsARegularFileUpToTheCap) {
  const testing::TempFolder root;
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
  testing::WriteBytes(root.path() / "a.wav", bytes);
  // The cap is inclusive: five bytes pass a cap of 5. With a cap of 4 the result is empty, not the
  // first four bytes.
  EXPECT_EQ(ReadClipFile(root.path() / "a.wav", 5), bytes);
  EXPECT_FALSE(ReadClipFile(root.path() / "a.wav", 4).has_value());
}

// What each system's way to a file makes of what may stand where a clip should be.
struct LoadCase {
  std::string name;
  std::string folder;  // made under a temporary root, if not empty
  // Zero means that no file is written, which is how Missing gets its missing clip.
  std::size_t fileBytes = 0;
  ClipFault expected = ClipFault::kNone;
  friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
};

class LoadClipFileTest : public ::testing::TestWithParam<LoadCase> {};

// The clip path is fixed at 7.wav and the cap at 8 bytes. A case may put a folder, a file or
// nothing at that path.
TEST_P(LoadClipFileTest, TellsWhyAClipIsRefused) {
  const testing::TempFolder root;
  const std::filesystem::path clip = root.path() / "7.wav";
  if (!GetParam().folder.empty()) {
    std::filesystem::create_directories(root.path() / GetParam().folder);
  }
  if (GetParam().fileBytes > 0) {
    testing::WriteBytes(clip, std::vector<std::uint8_t>(GetParam().fileBytes, 7));
  }
  const ClipFileContent content = LoadClipFile(clip, 8);
  EXPECT_EQ(content.fault, GetParam().expected);
  if (GetParam().expected == ClipFault::kNone) {
    EXPECT_EQ(content.bytes.size(), GetParam().fileBytes);
  }
}

// Eight bytes just fit the cap and nine are refused. AFolder creates a directory named 7.wav, so
// the path exists but is not a regular file.
INSTANTIATE_TEST_SUITE_P(Files, LoadClipFileTest,
                         ::testing::Values(LoadCase{"AFile", "", 8, ClipFault::kNone},
                                           LoadCase{"Missing", "", 0, ClipFault::kMissing},
                                           LoadCase{"AFolder", "7.wav", 0, ClipFault::kNotAFile},
                                           LoadCase{"TooLarge", "", 9, ClipFault::kFileTooLarge}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                           return info.param.name;
                         });

#ifndef _WIN32
// What stands in the way of a clip, told for the clip and for its folder: only a folder that
// cannot be looked into keeps every clip in it from being found.
struct WayCase {
  std::string name;
  // Makes what the case is about under root; returns the clips' folder.
  std::function<std::filesystem::path(const std::filesystem::path& root)> make;
  // Expected for 7.wav inside the returned folder, whether or not the case creates it.
  ClipFault clip;
  ClipFault folder;
  friend void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }
};

class ClipWayTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(ClipWayTest, TellsWhatStandsInTheWay) {
  const testing::TempFolder root;
  const std::filesystem::path folder = GetParam().make(root.path());
  EXPECT_EQ(ClipFile(folder / "7.wav").fault(), GetParam().clip);
  EXPECT_EQ(ClipFolderFault(folder), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClipWayTest,
    ::testing::Values(WayCase{"ClipALinkLoop",
                              [](const std::filesystem::path& root) {
                                // A relative link target is resolved from the link's own folder,
                                // so this link points to itself. The folder around it stays
                                // readable, hence kNone for the folder.
                                std::filesystem::create_symlink("7.wav", root / "7.wav");
                                return root;
                              },
                              ClipFault::kLinkLoop, ClipFault::kNone},
                      WayCase{"FolderALinkLoop",
                              [](const std::filesystem::path& root) {
                                // Here the folder is the loop, so looking up any clip in it fails
                                // the same way.
                                std::filesystem::create_directory_symlink("loop", root / "loop");
                                return root / "loop";
                              },
                              ClipFault::kLinkLoop, ClipFault::kLinkLoop},
                      WayCase{"PathOverPathMax",
                              [](const std::filesystem::path& root) {
                                std::filesystem::path folder = root;
                                // Each turn adds 201 characters, a separator and a 200-character
                                // name. A root of 20 characters takes 21 turns and ends at 4241.
                                // The path is only built, not created on disk, and the length of
                                // the whole is what must be refused.
                                while (folder.string().size() <= 4096)
                                  folder /= std::string(200, 'a');
                                return folder;
                              },
                              ClipFault::kPathTooLong, ClipFault::kPathTooLong},
                      WayCase{"NoFolder",
                              [](const std::filesystem::path& root) { return root / "none"; },
                              ClipFault::kMissing, ClipFault::kMissing},
                      WayCase{"AFileForAFolder",
                              [](const std::filesystem::path& root) {
                                // The same obstacle is told in two ways: the clip below a regular
                                // file counts as missing, while the folder check reports that the
                                // path is of the wrong kind.
                                testing::WriteBytes(root / "file", {1});
                                return root / "file";
                              },
                              ClipFault::kMissing, ClipFault::kNotAFile}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return info.param.name; });
#endif

}  // namespace
}  // namespace brimbel
