#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "speech/ClipFile.h"
#include "speech/ClipFolder.h"
#include "support/TempFolder.h"

namespace brimbel {
namespace {

struct FolderCase {
  std::string name;
  std::vector<std::string> folders;  // made under a temporary root
  std::vector<std::string> files;
  std::string executableDir;
  std::string expected;  // empty: no clip folder
  friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }
};

class FindClipFolderTest : public ::testing::TestWithParam<FolderCase> {};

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
  std::filesystem::current_path(previous);
  if (GetParam().expected.empty()) {
    EXPECT_FALSE(found.has_value()) << *found;
  } else {
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, (root.path() / GetParam().expected).lexically_normal());
  }
}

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

const std::string kInstalledModule =
    std::string("usr/") + BRIMBEL_INSTALL_LIBDIR + "/brimbel/libbrimbel-sound.so";

INSTANTIATE_TEST_SUITE_P(
    Layouts, FindSoundModuleTest,
    ::testing::Values(
        FolderCase{"BuildTree", {"build"}, {"build/libbrimbel-sound.so"}, "build",
                   "build/libbrimbel-sound.so"},
        FolderCase{"Installed",
                   {"usr/bin", "usr/" BRIMBEL_INSTALL_LIBDIR "/brimbel"},
                   {kInstalledModule},
                   "usr/bin",
                   kInstalledModule},
        FolderCase{"Elsewhere", {"bin", "opt"}, {"opt/libbrimbel-sound.so"}, "bin",
                   ""},
        FolderCase{"ModuleIsAFolder", {"bin/libbrimbel-sound.so"}, {}, "bin", ""}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

TEST(ReadClipFileTest, ReadsARegularFileUpToTheCap) {
  const testing::TempFolder root;
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
  testing::WriteBytes(root.path() / "a.wav", bytes);
  EXPECT_EQ(ReadClipFile(root.path() / "a.wav", 5), bytes);
  EXPECT_FALSE(ReadClipFile(root.path() / "a.wav", 4).has_value());
}

}  // namespace
}  // namespace brimbel
