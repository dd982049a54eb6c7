#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "record/OwnClipStore.h"
#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "support/OwnFolderFiles.h"
#include "support/SoundFiles.h"
#include "support/TempFolder.h"

// The own-clips folder as the recorder writes it, read back by the player's own reader.

namespace brimbel {
namespace {

using testing::FolderContents;
using testing::Played;
using testing::Tone;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;

class OwnClipStoreTest : public ::testing::Test {
 protected:
  testing::TempFolder home_;
  // Not there until the first Keep, with a parent that is not there either.
  const std::filesystem::path folder_ = home_.path() / "share" / "brimbel" / "my-clips";
  OwnClipStore store_{folder_};
};

// A kept clip is played, sample for sample, and marked as the recorder's; keeping another
// replaces it; the folder is made, parents and all, at the first keep.
TEST_F(OwnClipStoreTest, AKeptClipIsPlayedAndReplacedByTheNextOne) {
  EXPECT_EQ(store_.SourceOf("multiplied by.wav"), WordSource::kShipped);
  const std::vector<SentenceSample> first = Tone(9000, 5000);
  ASSERT_EQ(store_.Keep("multiplied by.wav", first), StoreOutcome::kDone);
  EXPECT_EQ(Played(folder_, "multiplied by.wav"), first);
  EXPECT_EQ(store_.SourceOf("multiplied by.wav"), WordSource::kOwn);

  const std::vector<SentenceSample> second = Tone(12000, -7000);
  ASSERT_EQ(store_.Keep("multiplied by.wav", second), StoreOutcome::kDone);
  EXPECT_EQ(Played(folder_, "multiplied by.wav"), second);
  EXPECT_EQ(FolderContents(folder_), std::set<std::string>{"multiplied by.wav"});
  EXPECT_EQ(store_.SourceOf("7.wav"), WordSource::kShipped);
}

// A file put there by hand that plays is the parent's own, not the recorder's; one that would
// not play leaves the shipped word in its place.
TEST_F(OwnClipStoreTest, AFilePutThereByHandIsOwnIfItPlays) {
  std::filesystem::create_directories(folder_);
  std::filesystem::copy_file(kShippedClips / "8.wav", folder_ / "8.wav");
  testing::WriteBytes(folder_ / "9.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
  std::filesystem::create_directory(folder_ / "10.wav");
  // A recorder's file cut short plays no more.
  ASSERT_EQ(store_.Keep("11.wav", Tone(5000, 3000)), StoreOutcome::kDone);
  std::filesystem::resize_file(folder_ / "11.wav", 60);

  EXPECT_EQ(store_.SourceOf("8.wav"), WordSource::kOwnByHand);
  EXPECT_EQ(store_.SourceOf("9.wav"), WordSource::kShipped);
  EXPECT_EQ(store_.SourceOf("10.wav"), WordSource::kShipped);
  EXPECT_EQ(store_.SourceOf("11.wav"), WordSource::kShipped);
}

// Removing takes back the recorder's words and nothing else the folder holds.
TEST_F(OwnClipStoreTest, RemovingTouchesOnlyTheWordsFiles) {
  for (const std::string_view name : kClipSet) {
    ASSERT_EQ(store_.Keep(name, Tone(3000, 2000)), StoreOutcome::kDone) << name;
  }
  const std::set<std::string> others{"notes.txt", "7.wav.bak", "old takes"};
  testing::WriteBytes(folder_ / "notes.txt", {'x'});
  testing::WriteBytes(folder_ / "7.wav.bak", {'x'});
  std::filesystem::create_directory(folder_ / "old takes");

  ASSERT_EQ(store_.Remove("7.wav"), StoreOutcome::kDone);
  EXPECT_EQ(store_.SourceOf("7.wav"), WordSource::kShipped);
  EXPECT_EQ(store_.SourceOf("8.wav"), WordSource::kOwn);
  EXPECT_EQ(store_.Remove("7.wav"), StoreOutcome::kDone);

  ASSERT_EQ(store_.RemoveAll(), StoreOutcome::kDone);
  EXPECT_EQ(FolderContents(folder_), others);
  EXPECT_EQ(store_.RemoveAll(), StoreOutcome::kDone);
}

// Only the word's own names are ever written or removed.
TEST_F(OwnClipStoreTest, NamesOutsideTheWordsAreRefused) {
  for (const std::string_view name : {"../7.wav", "notes.txt", "7", ""}) {
    EXPECT_EQ(store_.Keep(name, Tone(3000, 2000)), StoreOutcome::kCannotWrite) << name;
    EXPECT_EQ(store_.Remove(name), StoreOutcome::kCannotWrite) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_));
  EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "7.wav"));
}

// A kill between making the temporary file and renaming it leaves the file behind. It has none
// of the words' names, so the player never reads it, and the next keep clears it away.
TEST_F(OwnClipStoreTest, TemporaryFilesLeftByAKillGoAtTheNextKeep) {
  std::filesystem::create_directories(folder_);
  testing::WriteBytes(folder_ / ".brimbel-record-12345.part", {'R', 'I', 'F', 'F'});
  testing::WriteBytes(folder_ / "keep-me.part", {'x'});
  ASSERT_EQ(store_.Keep("is.wav", Tone(3000, 2000)), StoreOutcome::kDone);
  EXPECT_EQ(FolderContents(folder_), (std::set<std::string>{"is.wav", "keep-me.part"}));
}

}  // namespace
}  // namespace brimbel
