#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "record/OwnClipStore.h"
#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "support/OwnFolderFiles.h"
#include "support/TempFolder.h"

// The own-clips folder where it cannot be written, on a full disk, and with the recorder killed
// while it saves: each time the folder holds what it held before, or the new clip whole, and no
// more. The folders are real: a file system mounted read-only or filled in a mount namespace of
// the test's own, and a folder without write permission seen by a user who is not its owner.

namespace brimbel {
namespace {

using testing::FolderContents;
using testing::Played;
using testing::Tone;

using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;
// A child that could not set up what its case needs.
constexpr int kCannotSetUp = 77;

bool WriteText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// A mount namespace of this process's own, where mounts are seen by it alone: as root directly,
// otherwise inside a user namespace where this user is root.
bool OwnMountNamespace() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (uid != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return false;
    }
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Runs `body` in a child process and hands back its exit status; -1 if it did not exit.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The outcomes of a keep, a removal and removing all, in one exit status.
int Outcomes(StoreOutcome keep, StoreOutcome remove, StoreOutcome removeAll) {
  return static_cast<int>(keep) | static_cast<int>(remove) << 2 | static_cast<int>(removeAll) << 4;
}
constexpr int kAllCannotWrite =
    static_cast<int>(StoreOutcome::kCannotWrite) * (1 | 1 << 2 | 1 << 4);

struct UnwritableCase {
  const char* name;
  // Whether the word's clip is kept before the folder becomes unwritable: without it, the folder
  // itself is not there yet and must be made.
  bool folderMade;
  // In the child, before it writes: makes the folder one it cannot write, false if it cannot.
  std::function<bool(const std::filesystem::path& folder)> makeUnwritable;
};

class UnwritableFolderTest : public ::testing::TestWithParam<UnwritableCase> {};

// Keeping, removing and removing all say the folder cannot be written and change nothing in it.
TEST_P(UnwritableFolderTest, SaysSoAndChangesNothing) {
  const UnwritableCase& c = GetParam();
  const testing::TempFolder home;
  const std::filesystem::path folder = home.path() / "my-clips";
  const std::vector<SentenceSample> earlier = Tone(8000, 4000);
  if (c.folderMade) {
    ASSERT_EQ(OwnClipStore(folder).Keep("7.wav", earlier), StoreOutcome::kDone);
  }

  const int status = InChild([&] {
    if (!c.makeUnwritable(folder)) return kCannotSetUp;
    OwnClipStore store(folder);
    const StoreOutcome keep = store.Keep("7.wav", Tone(20000, 9000));
    return Outcomes(keep, store.Remove("7.wav"), store.RemoveAll());
  });
  ::chmod(home.path().c_str(), 0755);
  ::chmod(folder.c_str(), 0755);
  if (status == kCannotSetUp) GTEST_SKIP() << "this user cannot make such a folder here";
  // Where there is no folder there is nothing to remove.
  EXPECT_EQ(status, c.folderMade ? kAllCannotWrite
                                 : Outcomes(StoreOutcome::kCannotWrite, StoreOutcome::kDone,
                                            StoreOutcome::kDone));
  if (c.folderMade) {
    EXPECT_EQ(FolderContents(folder), std::set<std::string>{"7.wav"});
    EXPECT_EQ(Played(folder, "7.wav"), earlier);
  } else {
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
}

// Root writes whatever the permissions say, so as root the folder is seen by nobody.
bool WithoutPermission(const std::filesystem::path& folder) {
  return ::chmod(folder.c_str(), 0555) == 0 && (::getuid() != 0 || BecomeNobody());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableFolderTest,
    ::testing::Values(UnwritableCase{"WithoutWritePermission", true, &WithoutPermission},
                      UnwritableCase{"InAFolderWithoutWritePermission", false,
                                     [](const std::filesystem::path& folder) {
                                       return WithoutPermission(folder.parent_path());
                                     }},
                      UnwritableCase{"OnAReadOnlyFileSystem", true,
                                     [](const std::filesystem::path& folder) {
                                       return OwnMountNamespace() &&
                                              ::mount(folder.c_str(), folder.c_str(), nullptr,
                                                      MS_BIND, nullptr) == 0 &&
                                              ::mount(nullptr, folder.c_str(), nullptr,
                                                      MS_BIND | MS_REMOUNT | MS_RDONLY,
                                                      nullptr) == 0;
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// On a disk too full for the new clip, keeping says so; the earlier clip plays as it did and no
// temporary file is left. The disk is a small tmpfs.
TEST(FullDiskTest, KeepingSaysTheDiskIsFullAndLeavesTheEarlierClip) {
  const testing::TempFolder folder;
  const int status = InChild([&] {
    if (!OwnMountNamespace() ||
        ::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      return kCannotSetUp;
    }
    OwnClipStore store(folder.path());
    const std::vector<SentenceSample> earlier = Tone(8000, 4000);
    if (store.Keep("7.wav", earlier) != StoreOutcome::kDone) return 1;
    // 22,050 Hz for 5 s, 220 kB.
    if (store.Keep("7.wav", Tone(kSentenceRate * 5, 9000)) != StoreOutcome::kDiskFull) return 2;
    if (store.Keep("8.wav", Tone(kSentenceRate * 5, 9000)) != StoreOutcome::kDiskFull) return 3;
    if (Played(folder.path(), "7.wav") != earlier) return 4;
    if (FolderContents(folder.path()) != std::set<std::string>{"7.wav"}) return 5;
    return 0;
  });
  if (status == kCannotSetUp) GTEST_SKIP() << "this user cannot mount a tmpfs here";
  EXPECT_EQ(status, 0) << "1: the first keep failed, 2 and 3: a keep on the full disk did not say "
                          "so, 4: the earlier clip changed, 5: a file was left behind";
}

// A recorder killed at any moment while it saves leaves the word's file as the earlier clip or
// the new one, whole, byte for byte. A child keeps two clips in turn until it is killed, at a
// random moment each time. The clips are longer than any the player takes, so that each save
// lasts long enough to be caught in the middle; the file is compared, not what would be played.
TEST(KilledWhileSavingTest, TheClipIsAlwaysTheEarlierOrTheNewOneWhole) {
  const testing::TempFolder folder;
  const std::filesystem::path word = folder.path() / "divided by.wav";
  OwnClipStore store(folder.path());
  const std::vector<SentenceSample> first = Tone(kSentenceRate * 20, 6000);
  const std::vector<SentenceSample> second = Tone(kSentenceRate * 20, -6000);
  ASSERT_EQ(store.Keep("divided by.wav", second), StoreOutcome::kDone);
  const std::vector<std::uint8_t> secondFile = testing::ReadBytes(word);
  ASSERT_EQ(store.Keep("divided by.wav", first), StoreOutcome::kDone);
  const std::vector<std::uint8_t> firstFile = testing::ReadBytes(word);

  std::mt19937 random(36);
  std::uniform_int_distribution<int> moment(0, 40'000);
  int asFirst = 0;
  int asSecond = 0;
  int midSave = 0;
  for (int kill = 0; kill < 40; ++kill) {
    const pid_t saver = ::fork();
    if (saver == 0) {
      for (int i = 0;; ++i) store.Keep("divided by.wav", i % 2 == 0 ? second : first);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    const std::vector<std::uint8_t> file = testing::ReadBytes(word);
    ASSERT_TRUE(file == firstFile || file == secondFile)
        << "after kill " << kill << " the file has " << file.size() << " bytes";
    ++(file == firstFile ? asFirst : asSecond);
    if (FolderContents(folder.path()).size() > 1) ++midSave;
  }
  std::cout << "40 kills: the clip was the first one " << asFirst << " times, the second one "
            << asSecond << " times; " << midSave
            << " kills came mid-save and left a temporary file\n";
  ASSERT_EQ(store.Keep("divided by.wav", second), StoreOutcome::kDone);
  EXPECT_EQ(FolderContents(folder.path()), std::set<std::string>{"divided by.wav"});
}

}  // namespace
}  // namespace brimbel
