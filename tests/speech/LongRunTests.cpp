#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Drill.h"
#include "speech/ClipNames.h"
#include "speech/Sentence.h"
#include "speech/SentenceSamples.h"
#include "speech/SoundClipPlayer.h"
#include "support/FakeDrillView.h"
#include "support/AlsaFileDevice.h"
#include "support/SoundFiles.h"

#if defined(__SANITIZE_ADDRESS__)
#define BRIMBEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMBEL_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef BRIMBEL_ADDRESS_SANITIZER
// The sanitizer's allocator keeps its own count; glibc's mallinfo2 does not see it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Thousands of right answers through the drill, the sentence and the real player, playing to the
// card through ALSA's file plugin, unpaced, so the run takes seconds instead of hours.
// BRIMBEL_LONG_RUN_SENTENCES sets how many, for longer runs by hand.

namespace brimbel {
namespace {

using testing::Samples;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;

#ifdef BRIMBEL_ADDRESS_SANITIZER
constexpr int kSentences = 1500;
#else
constexpr int kSentences = 5000;
#endif
// Memory is measured from here on, once every buffer that lives for the run has been made.
constexpr int kWarmUpSentences = 50;
// Room for the allocator's own bookkeeping to shift; a leak of one small allocation per
// sentence outgrows it.
constexpr std::size_t kMemoryMargin = 16 * 1024;
constexpr std::size_t kMaxClipsPerSentence = 10;

int SentenceCount() {
  const char* value = std::getenv("BRIMBEL_LONG_RUN_SENTENCES");
  return value != nullptr && *value != '\0' ? std::atoi(value) : kSentences;
}

std::size_t AllocatedBytes() {
#ifdef BRIMBEL_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::string ResidentSize() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return line.substr(line.find_first_not_of(" \t", 6));
  }
  return "?";
}

// Reads what the device is handed, as it comes, and matches it against the clips the drill
// asked for, sample for sample and in order, each sentence from its first word on. Silence may
// only come between clips; it is counted, not refused.
class DeviceOutputChecker {
 public:
  DeviceOutputChecker(int readEnd, std::size_t expectedClips) : readEnd_(readEnd) {
    for (std::size_t i = 0; i < kClipSet.size(); ++i) {
      clips_[i] = testing::ReadWavSamples(kShippedClips / kClipSet[i]);
    }
    expected_.reserve(expectedClips);
  }

  // Called before the clips are played, so they are known before their first sample arrives.
  void Expect(const std::vector<std::string_view>& clips) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < clips.size(); ++i) {
      const auto clip =
          static_cast<std::uint8_t>(std::ranges::find(kClipSet, clips[i]) - kClipSet.begin());
      // A sentence begins at its first word; a later clip whole.
      const std::size_t begin = i == 0 ? SoundStart(clips_[clip]) : 0;
      std::size_t lead = begin;
      while (lead < clips_[clip].size() && clips_[clip][lead] == 0) ++lead;
      expected_.push_back({clip, begin, lead});
    }
  }

  // Reads until the device closes its end. It never stops early: a device writing into a pipe
  // nobody reads would hang the player's end.
  void ReadToTheEnd() {
    ::fcntl(readEnd_, F_SETFL, ::fcntl(readEnd_, F_GETFL) & ~O_NONBLOCK);
    std::vector<std::uint8_t> buffer(1 << 16);
    std::size_t carried = 0;
    for (;;) {
      const ssize_t got = ::read(readEnd_, buffer.data() + carried, buffer.size() - carried);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      const std::size_t bytes = carried + static_cast<std::size_t>(got);
      const std::size_t whole = bytes / 2;
      for (std::size_t i = 0; i < whole; ++i) {
        std::int16_t sample;
        std::memcpy(&sample, buffer.data() + 2 * i, 2);
        Take(sample);
      }
      carried = bytes % 2;
      if (carried != 0) buffer[0] = buffer[bytes - 1];
    }
    if (carried != 0) Fail("the output ends in half a sample");
    std::lock_guard lock(mutex_);
    if (mismatch_.empty() && (next_ != expected_.size() || position_ != 0)) {
      Fail("the output ends in clip " + std::to_string(next_) + " of " +
           std::to_string(expected_.size()));
    }
  }

  std::string mismatch() const { return mismatch_; }
  std::uint64_t samples() const { return samples_; }
  std::uint64_t gaps() const { return gaps_; }
  std::uint64_t gapSamples() const { return gapSamples_; }

 private:
  void Take(std::int16_t sample) {
    ++samples_;
    if (!mismatch_.empty()) return;
    if (position_ == 0) {
      if (sample == 0) {
        ++silence_;
        return;
      }
      std::lock_guard lock(mutex_);
      if (next_ == expected_.size()) return Fail("sound where no clip was asked for");
      clip_ = expected_[next_].clip;
      const std::size_t firstSound = expected_[next_].firstSound;
      const std::size_t lead = firstSound - expected_[next_].begin;
      if (silence_ < lead) return Fail("the start of a clip is missing");
      if (silence_ > lead) {
        ++gaps_;
        gapSamples_ += silence_ - lead;
      }
      silence_ = 0;
      position_ = firstSound;
    }
    const Samples& clip = clips_[clip_];
    if (sample != clip[position_]) return Fail("a sample differs");
    if (++position_ == clip.size()) {
      position_ = 0;
      std::lock_guard lock(mutex_);
      ++next_;
    }
  }

  void Fail(const std::string& what) {
    if (!mismatch_.empty()) return;
    mismatch_ = what + " at output sample " + std::to_string(samples_) + ", clip " +
                std::to_string(next_) + " (" + std::string(kClipSet[clip_]) + ") sample " +
                std::to_string(position_);
  }

  const int readEnd_;
  std::array<Samples, kClipSet.size()> clips_;

  // A clip asked for: where the part played begins, and its first sample that is not zero.
  struct Expected {
    std::uint8_t clip;
    std::size_t begin;
    std::size_t firstSound;
  };
  std::mutex mutex_;
  std::vector<Expected> expected_;
  std::size_t next_ = 0;

  std::size_t clip_ = 0;
  std::size_t position_ = 0;
  std::size_t silence_ = 0;
  std::uint64_t samples_ = 0;
  std::uint64_t gaps_ = 0;
  std::uint64_t gapSamples_ = 0;
  std::string mismatch_;
};

TEST(LongRunTest, ThousandsOfRightAnswersKeepMemorySteadyAndEverySampleInTheOutput) {
  const int sentences = SentenceCount();
  ASSERT_GT(sentences, kWarmUpSentences);
  testing::TempFolder folder;
  // The device writes into a pipe the test reads as it goes, so a long run needs no disk.
  const std::filesystem::path output = folder.path() / "device.fifo";
  ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
  const int readEnd = ::open(output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);
  // The player opens the device with the first sentence, after the reader starts: a write end
  // of the test's own keeps the reader from taking the empty pipe for the end of the output.
  const int heldWriteEnd = ::open(output.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(heldWriteEnd, 0);
  testing::UseAlsaFileDevice(output);

  DeviceOutputChecker checker(readEnd, static_cast<std::size_t>(sentences) * kMaxClipsPerSentence);
  std::thread reader;
  std::size_t warmedUp = 0;
  std::string warmedUpResident;
  {
    SoundClipPlayer player(kShippedClips);
    reader = std::thread([&checker] { checker.ReadToTheEnd(); });

    testing::FakeDrillView view;
    Drill drill(
        view,
        [&](const DrillState& state, const std::function<void()>& spoken) {
          checker.Expect(SentenceClips(state));
          // On to the next sentence as soon as this one is in the device's hands, so that the
          // player has the next one waiting while the device still plays this one out.
          std::promise<void> handedOver;
          StartSentence(state, player, {[&handedOver] { handedOver.set_value(); }, {}});
          handedOver.get_future().wait();
          spoken();
        },
        ProblemRandom([] { return std::uint64_t{20261214}; }));
    for (int sentence = 0; sentence < sentences; ++sentence) {
      // Every operation and table in turn, so sentences of every shape are spoken.
      if (sentence % 25 == 0) {
        drill.ChooseKind(static_cast<std::int16_t>(sentence / 25 % 4));
        drill.ChooseTable(static_cast<std::int16_t>(sentence / 100 % kTableCount + 1));
      }
      view.SetAnswerText(DecimalText(drill.state().rightanswer));
      drill.CheckAnswer();
      // The fake keeps a log of every call; the drill itself keeps nothing.
      view.calls.clear();
      view.calls.shrink_to_fit();
      if (sentence + 1 == kWarmUpSentences) {
        warmedUp = AllocatedBytes();
        warmedUpResident = ResidentSize();
      }
    }
    const std::size_t atTheEnd = AllocatedBytes();
    std::cout << sentences << " sentences; allocated after " << kWarmUpSentences << ": " << warmedUp
              << " bytes, at the end: " << atTheEnd << " bytes; resident " << warmedUpResident
              << " then " << ResidentSize() << "\n";
    EXPECT_LE(atTheEnd, warmedUp + kMemoryMargin);
  }
  ::close(heldWriteEnd);
  reader.join();
  ::close(readEnd);

  std::cout << checker.samples() << " samples taken by the device, " << checker.gaps()
            << " gaps of silence between clips, " << checker.gapSamples() << " samples in all\n";
  EXPECT_EQ(checker.mismatch(), "");
}

}  // namespace
}  // namespace brimbel
