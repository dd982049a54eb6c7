#include "speech/SdlClipPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;

constexpr int kPreferredRate = 22050;
constexpr int kPreferredPeriodFrames = 512;
// How long PlayClip waits for the device thread to open the device before the drill goes on in
// silence; later calls play as soon as it is open.
constexpr auto kOpenWait = 3s;
// A clip must be taken by the device within its own length plus this, or the device is stalled.
constexpr auto kDeadlineMargin = 500ms;
constexpr auto kStatusCheckInterval = 50ms;

std::optional<std::size_t> ClipIndex(std::string_view name) {
  const auto found = std::ranges::find(kClipSet, name);
  if (found == kClipSet.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kClipSet.begin());
}

}  // namespace

SdlClipPlayer::SdlClipPlayer(std::filesystem::path clipFolder)
    : clipFolder_(std::move(clipFolder)), opener_([this] { OpenDevice(); }) {}

SdlClipPlayer::~SdlClipPlayer() {
  Stop();
  opener_.join();
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The WAV reading hints live until SDL_Quit; with nothing else of SDL in use, end it all.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlClipPlayer::OpenDevice() {
  // SDL's hints are not guarded against its own threads reading them: set them before any runs.
  UseStrictWavReading();
  // Starting SDL's audio also starts its event queue, which by default takes over SIGINT and
  // SIGTERM and turns them into events that nobody here reads: the program could no longer be
  // ended by a signal, at logout for one.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const Clock::time_point start = Clock::now();
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;

  SDL_AudioSpec wanted{};
  wanted.freq = kPreferredRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kPreferredPeriodFrames;
  wanted.callback = &SdlClipPlayer::FillFromSdl;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device =
      started ? SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_ANY_CHANGE) : 0;
  const Clock::time_point opened = Clock::now();

  std::array<std::vector<std::uint8_t>, kClipSet.size()> clips;
  std::size_t decodedBytes = 0;
  if (device != 0) {
    for (std::size_t i = 0; i < kClipSet.size(); ++i) {
      if (auto file = ReadClipFile(clipFolder_ / kClipSet[i]))
        clips[i] = DecodeClip(*file, obtained);
      decodedBytes += clips[i].size();
    }
  }

  {
    std::lock_guard lock(mutex_);
    audioStarted_ = started;
    device_ = device;
    if (device != 0) {
      const int frameBytes =
          static_cast<int>(SDL_AUDIO_BITSIZE(obtained.format) / 8) * obtained.channels;
      silence_ = obtained.silence;
      bytesPerSecond_ = frameBytes * obtained.freq;
      // The callback waits this long at the end of a clip for the next one, so that consecutive
      // clips join without silence; half a period leaves the device enough in hand.
      handoverWait_ = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(0.5 * obtained.samples / obtained.freq));
      clips_ = std::move(clips);
      figures_ = {
          true,         obtained.freq,  obtained.channels,    obtained.format, obtained.samples,
          decodedBytes, opened - start, Clock::now() - opened};
    }
  }
  // Outside the lock: SDL holds its device lock while it runs the callback, which takes ours.
  // The device runs before PlayClip may use it, so nobody sees it paused.
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  {
    std::lock_guard lock(mutex_);
    opened_ = true;
    changed_.notify_all();
  }
  // SDL keeps per-thread data (its error text) for a thread it did not start until told.
  SDL_TLSCleanup();
}

void SdlClipPlayer::FillFromSdl(void* player, std::uint8_t* out, int length) {
  static_cast<SdlClipPlayer*>(player)->Fill(out, static_cast<std::size_t>(length));
}

void SdlClipPlayer::Fill(std::uint8_t* out, std::size_t length) {
  std::unique_lock lock(mutex_);
  std::size_t filled = 0;
  while (filled < length && current_ != nullptr) {
    if (position_ == 0) timing_.firstSampleTaken = Clock::now();
    const std::size_t count = std::min(length - filled, current_->size() - position_);
    std::memcpy(out + filled, current_->data() + position_, count);
    filled += count;
    position_ += count;
    if (position_ == current_->size()) {
      timing_.lastSampleTaken = Clock::now();
      current_ = nullptr;
      clipFinished_ = true;
      changed_.notify_all();
      if (filled < length) {
        changed_.wait_for(lock, handoverWait_, [this] { return current_ != nullptr || stopped_; });
      }
    }
  }
  std::memset(out + filled, silence_, length - filled);
}

bool SdlClipPlayer::WaitUntilOpened(std::unique_lock<std::mutex>& lock) const {
  if (!opened_ && !openGivenUp_) {
    openGivenUp_ = !changed_.wait_for(lock, kOpenWait, [this] { return opened_ || stopped_; });
  }
  return opened_;
}

bool SdlClipPlayer::DeviceLost() const {
  return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlClipPlayer::PlayClip(std::string_view name) {
  const std::optional<std::size_t> index = ClipIndex(name);
  if (!index) return;
  std::unique_lock lock(mutex_);
  if (!WaitUntilOpened(lock) || stopped_ || device_ == 0) return;
  const std::vector<std::uint8_t>& clip = clips_[*index];
  if (clip.empty() || DeviceLost()) return;

  timing_ = {};
  timing_.called = Clock::now();
  current_ = &clip;
  position_ = 0;
  clipFinished_ = false;
  changed_.notify_all();

  const Clock::time_point deadline =
      timing_.called +
      std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(static_cast<double>(clip.size()) / bytesPerSecond_)) +
      kDeadlineMargin;
  while (!clipFinished_ && !stopped_) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline || DeviceLost()) break;
    changed_.wait_until(lock, std::min(deadline, now + kStatusCheckInterval));
  }
  timing_.played = clipFinished_;
  if (!clipFinished_) current_ = nullptr;
  timing_.returned = Clock::now();
}

void SdlClipPlayer::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  current_ = nullptr;
  changed_.notify_all();
}

ClipTiming SdlClipPlayer::LastClipTiming() const {
  std::lock_guard lock(mutex_);
  return timing_;
}

DeviceFigures SdlClipPlayer::Figures() const {
  std::unique_lock lock(mutex_);
  WaitUntilOpened(lock);
  return figures_;
}

}  // namespace brimbel
