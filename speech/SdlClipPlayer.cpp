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

// The clips' own format. The device is asked for exactly this, so SDL converts to whatever the
// hardware takes and the clips can be decoded before any device is open.
constexpr int kRate = 22050;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kChannels = 1;
constexpr int kPeriodFrames = 512;
// How long PlayClip waits for the clips to be decoded, or the device to be opened, before the
// drill goes on in silence; later calls play as soon as they are there.
constexpr auto kOpenWait = 3s;
// A clip must be taken by the device within its own length plus this, or the device is stalled.
constexpr auto kDeadlineMargin = 500ms;
constexpr auto kStatusCheckInterval = 50ms;

std::optional<std::size_t> ClipIndex(std::string_view name) {
  const auto found = std::ranges::find(kClipSet, name);
  if (found == kClipSet.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kClipSet.begin());
}

SDL_AudioSpec ClipFormat() {
  SDL_AudioSpec spec{};
  spec.freq = kRate;
  spec.format = kFormat;
  spec.channels = kChannels;
  spec.samples = kPeriodFrames;
  return spec;
}

}  // namespace

SdlClipPlayer::SdlClipPlayer(std::filesystem::path clipFolder, std::chrono::milliseconds idleDelay)
    : clipFolder_(std::move(clipFolder)), idleDelay_(idleDelay), thread_([this] { Run(); }) {}

SdlClipPlayer::~SdlClipPlayer() {
  Stop();
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    changed_.notify_all();
  }
  thread_.join();
  // The signal hint lives until SDL_Quit; with nothing else of SDL in use, end it all.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlClipPlayer::Run() {
  DecodeClips();
  std::unique_lock lock(mutex_);
  while (true) {
    if (deviceWanted_ && !stopped_) {
      OpenDevice(lock);
    } else if (device_ != 0 && (ending_ || IdleLongEnough())) {
      CloseDevice(lock);
    } else if (ending_) {
      break;
    } else if (device_ != 0 && speakers_ == 0) {
      changed_.wait_until(lock, idleSince_ + idleDelay_);
    } else {
      // Nothing to close: the thread sleeps until a clip wants the device or the player ends.
      changed_.wait(lock);
    }
  }
  lock.unlock();
  // SDL keeps per-thread data (its error text) for a thread it did not start until told.
  SDL_TLSCleanup();
}

void SdlClipPlayer::DecodeClips() {
  // Starting SDL's audio also starts its event queue, which by default takes over SIGINT and
  // SIGTERM and turns them into events that nobody here reads: the program could no longer be
  // ended by a signal, at logout for one.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const Clock::time_point start = Clock::now();
  const SDL_AudioSpec format = ClipFormat();
  std::array<std::vector<std::uint8_t>, kClipSet.size()> clips;
  std::size_t decodedBytes = 0;
  for (std::size_t i = 0; i < kClipSet.size(); ++i) {
    if (auto file = ReadClipFile(clipFolder_ / kClipSet[i])) clips[i] = DecodeClip(*file, format);
    decodedBytes += clips[i].size();
  }

  std::lock_guard lock(mutex_);
  clips_ = std::move(clips);
  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(kFormat) / 8) * kChannels;
  bytesPerSecond_ = frameBytes * kRate;
  figures_.rate = kRate;
  figures_.channels = kChannels;
  figures_.format = kFormat;
  figures_.decodedBytes = decodedBytes;
  figures_.decodeTime = Clock::now() - start;
  decoded_ = true;
  changed_.notify_all();
}

bool SdlClipPlayer::StartDevice() {
  // SDL's audio is started with each opening and ended with each closing: while it runs, some
  // of its drivers keep a thread of their own waking to look for new devices.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted = ClipFormat();
  wanted.callback = &SdlClipPlayer::FillFromSdl;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  const Clock::time_point start = Clock::now();
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Unpaused before PlayClip may use it, so nobody sees it paused; the callback plays silence
  // until a clip is there.
  SDL_PauseAudioDevice(device, 0);
  const Clock::time_point opened = Clock::now();

  std::lock_guard lock(mutex_);
  device_ = device;
  // The callback waits this long at the end of a clip for the next one, so that consecutive
  // clips join without silence; half a period leaves the device enough in hand.
  handoverWait_ = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(0.5 * obtained.samples / obtained.freq));
  figures_.periodFrames = obtained.samples;
  figures_.openTime = opened - start;
  ++figures_.openings;
  return true;
}

void SdlClipPlayer::OpenDevice(std::unique_lock<std::mutex>& lock) {
  // A device that is still open here was lost: a new one takes its place.
  if (device_ != 0) CloseDevice(lock);
  // Outside the lock: SDL holds its device lock while it runs the callback, which takes ours.
  lock.unlock();
  StartDevice();
  lock.lock();
  deviceWanted_ = false;
  changed_.notify_all();
}

void SdlClipPlayer::CloseDevice(std::unique_lock<std::mutex>& lock) {
  const SDL_AudioDeviceID device = device_;
  device_ = 0;
  // Closing waits for SDL's audio thread, whose callback takes our lock.
  lock.unlock();
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  lock.lock();
}

bool SdlClipPlayer::IdleLongEnough() const {
  return speakers_ == 0 && Clock::now() >= idleSince_ + idleDelay_;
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
  std::memset(out + filled, 0, length - filled);
}

bool SdlClipPlayer::WaitUntilDecoded(std::unique_lock<std::mutex>& lock) const {
  if (!decoded_ && !decodeGivenUp_) {
    decodeGivenUp_ = !changed_.wait_for(lock, kOpenWait, [this] { return decoded_ || stopped_; });
  }
  return decoded_;
}

bool SdlClipPlayer::WaitForDevice(std::unique_lock<std::mutex>& lock) {
  if (device_ != 0 && !DeviceLost()) return true;
  // An opening that outlasted an earlier clip's wait is still under way: this clip is silent
  // rather than waiting as long again.
  if (deviceWanted_) return false;
  deviceWanted_ = true;
  changed_.notify_all();
  changed_.wait_for(lock, kOpenWait, [this] { return !deviceWanted_ || stopped_; });
  return !deviceWanted_ && !stopped_ && device_ != 0;
}

bool SdlClipPlayer::DeviceLost() const {
  return device_ == 0 || SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlClipPlayer::PlayClip(std::string_view name) {
  const std::optional<std::size_t> index = ClipIndex(name);
  if (!index) return;
  std::unique_lock lock(mutex_);
  if (!WaitUntilDecoded(lock) || stopped_) return;
  const std::vector<std::uint8_t>& clip = clips_[*index];
  if (clip.empty()) return;

  timing_ = {};
  timing_.called = Clock::now();
  // While a clip is being played the device stays open.
  ++speakers_;
  if (WaitForDevice(lock)) {
    current_ = &clip;
    position_ = 0;
    clipFinished_ = false;
    changed_.notify_all();

    const Clock::time_point deadline =
        Clock::now() +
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
  }
  timing_.returned = Clock::now();
  --speakers_;
  idleSince_ = timing_.returned;
  changed_.notify_all();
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
  WaitUntilDecoded(lock);
  return figures_;
}

bool SdlClipPlayer::DeviceOpen() const {
  std::lock_guard lock(mutex_);
  return device_ != 0;
}

}  // namespace brimbel
