#include "speech/SdlClipPlayer.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The clips' own format. The device is asked for exactly this, so SDL converts to whatever the
// hardware takes and the clips can be decoded before any device is open.
constexpr int kRate = 22050;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kChannels = 1;
// 186 ms: with SDL's PulseAudio driver the server holds about one period, and a shorter one
// broke sentences up with two busy processes on a two-core machine (bench/stutter-under-load).
constexpr int kPeriodFrames = 4096;
// How long Figures waits for the clips to be decoded.
constexpr auto kDecodeWait = 3s;
// A device that takes no sample of a sentence for one of its periods plus this is stalled.
constexpr auto kStallMargin = 500ms;
// A device just opened may take long for its first samples: PulseAudio took 1.8 s here.
constexpr auto kFirstSampleWait = 2s;
// How long a sentence waits for the device to open. A frozen sound server holds SDL's opening
// and closing indefinitely; the sentence is silent instead.
constexpr auto kOpenWait = 1s;
// How long the destructor waits for the player's threads to end before leaving them behind:
// closing the window must end the program at once.
constexpr auto kEndWait = 250ms;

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

Clock::duration FramesToDuration(std::size_t frames, int rate) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(frames) / rate));
}

// ALSA writes its complaints (such as "Unknown PCM default" on a machine without a sound card)
// straight to stderr each time SDL tries it; a missing device is no news to the learner.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

struct Request {
  Clock::time_point called;
  std::vector<std::size_t> clips;
  SentenceEnd end;
};

}  // namespace

class SdlClipPlayer::Speaker {
 public:
  Speaker(std::filesystem::path clipFolder, Clock::duration idleDelay)
      : clipFolder_(std::move(clipFolder)), idleDelay_(idleDelay) {}

  void Run();
  void RunSdlCalls();
  void Add(Request request);
  void Stop();
  void End();
  bool WaitUntilFinished(Clock::time_point deadline);
  SentenceTiming LastTiming() const {
    std::lock_guard lock(mutex_);
    return timing_;
  }
  DeviceFigures Figures() const;
  bool DeviceOpen() const {
    std::lock_guard lock(mutex_);
    return device_ != 0;
  }

 private:
  static void FillFromSdl(void* speaker, std::uint8_t* out, int length);
  static int WatchSdlEvent(void* speaker, SDL_Event* event);
  void DecodeClips();
  void Speak(std::unique_lock<std::mutex>& lock, Request request);
  bool OpenDevice(std::unique_lock<std::mutex>& lock);
  void OpenOnSdlThread();
  void CloseDevice(std::unique_lock<std::mutex>& lock);
  void CloseOnSdlThread(SDL_AudioDeviceID device);
  bool PostSdlCall(std::unique_lock<std::mutex>& lock, std::function<void()> call,
                   Clock::time_point deadline);
  void Fill(std::uint8_t* out, std::size_t length);
  static void Report(std::unique_lock<std::mutex>& lock, const std::function<void()>& report);
  void ReportHeard(std::unique_lock<std::mutex>& lock);

  const std::filesystem::path clipFolder_;
  const Clock::duration idleDelay_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool decoded_ = false;
  bool stopped_ = false;
  bool ending_ = false;
  bool playerFinished_ = false;
  bool finished_ = false;
  // The one SDL call waiting for the SDL thread, and whether that thread is in one.
  std::function<void()> sdlCall_;
  bool sdlBusy_ = false;
  std::deque<Request> requests_;
  // The latest sentence's report that it has been heard, and when it is due.
  std::function<void()> heard_;
  Clock::time_point heardDue_;
  Clock::time_point idleSince_;
  SDL_AudioDeviceID device_ = 0;
  bool deviceLost_ = false;
  Clock::duration deviceLatency_{};
  DeviceFigures figures_;
  SentenceTiming timing_;
  // Written once by the decoding, read-only from then on.
  std::array<std::vector<std::uint8_t>, kClipSet.size()> clips_;

  // The sentence the device's callback walks: indexes into clips_, the clip it is in and the
  // position in that clip.
  std::vector<std::size_t> sentence_;
  std::size_t clip_ = 0;
  std::size_t position_ = 0;
  // When the callback last took samples of the sentence.
  Clock::time_point lastTaken_;
  bool sentencePlaying_ = false;
};

void SdlClipPlayer::Speaker::Run() {
  DecodeClips();
  std::unique_lock lock(mutex_);
  while (true) {
    const bool heardDue = heard_ && (stopped_ || Clock::now() >= heardDue_);
    const bool idleDue = device_ != 0 && Clock::now() >= idleSince_ + idleDelay_;
    if (heardDue) {
      ReportHeard(lock);
    } else if (!requests_.empty()) {
      Request request = std::move(requests_.front());
      requests_.pop_front();
      Speak(lock, std::move(request));
    } else if (ending_ && !heard_) {
      break;
    } else if (idleDue && !heard_) {
      CloseDevice(lock);
    } else if (heard_ || device_ != 0) {
      changed_.wait_until(lock, heard_ ? heardDue_ : idleSince_ + idleDelay_);
    } else {
      // Nothing to report or close: the thread sleeps until a sentence comes or the player ends.
      changed_.wait(lock);
    }
  }
  lock.unlock();
  // SDL keeps per-thread data (its error text) for a thread it did not start until told.
  SDL_TLSCleanup();
  lock.lock();
  playerFinished_ = true;
  changed_.notify_all();
}

// Every call into SDL's audio is made on this thread, so that the player's thread, which the
// drill waits for, never waits on SDL for longer than a deadline of its own.
void SdlClipPlayer::Speaker::RunSdlCalls() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return sdlCall_ || playerFinished_; });
    if (!sdlCall_) break;
    const std::function<void()> call = std::move(sdlCall_);
    sdlCall_ = nullptr;
    lock.unlock();
    call();
    lock.lock();
    sdlBusy_ = false;
    changed_.notify_all();
  }
  // An opening that outlasted its sentence's wait may have left a device open.
  if (device_ != 0) {
    const SDL_AudioDeviceID device = std::exchange(device_, 0);
    lock.unlock();
    CloseOnSdlThread(device);
    lock.lock();
  }
  lock.unlock();
  SDL_TLSCleanup();
  // The signal hint lives until SDL_Quit; with nothing else of SDL in use, end it all.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  lock.lock();
  finished_ = true;
  changed_.notify_all();
}

// Hands a call to the SDL thread once it is free, unless that takes until the deadline.
bool SdlClipPlayer::Speaker::PostSdlCall(std::unique_lock<std::mutex>& lock,
                                         std::function<void()> call, Clock::time_point deadline) {
  if (!changed_.wait_until(lock, deadline, [this] { return !sdlBusy_ || stopped_; }) ||
      sdlBusy_) {
    return false;
  }
  sdlBusy_ = true;
  sdlCall_ = std::move(call);
  changed_.notify_all();
  return true;
}

void SdlClipPlayer::Speaker::DecodeClips() {
  snd_lib_error_set_handler(&IgnoreAlsaMessage);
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
  figures_.rate = kRate;
  figures_.channels = kChannels;
  figures_.format = kFormat;
  figures_.decodedBytes = decodedBytes;
  figures_.decodeTime = Clock::now() - start;
  decoded_ = true;
  changed_.notify_all();
}

void SdlClipPlayer::Speaker::Add(Request request) {
  std::unique_lock lock(mutex_);
  if (stopped_) {
    lock.unlock();
    ReportEnded(request.end);
    return;
  }
  requests_.push_back(std::move(request));
  changed_.notify_all();
}

void SdlClipPlayer::Speaker::Stop() {
  std::unique_lock lock(mutex_);
  stopped_ = true;
  sentence_.clear();
  std::deque<Request> waiting = std::move(requests_);
  requests_.clear();
  changed_.notify_all();
  lock.unlock();
  for (const Request& request : waiting) ReportEnded(request.end);
}

void SdlClipPlayer::Speaker::End() {
  Stop();
  std::lock_guard lock(mutex_);
  ending_ = true;
  changed_.notify_all();
}

bool SdlClipPlayer::Speaker::WaitUntilFinished(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [this] { return finished_; });
}

DeviceFigures SdlClipPlayer::Speaker::Figures() const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kDecodeWait, [this] { return decoded_; });
  return figures_;
}

void SdlClipPlayer::Speaker::Report(std::unique_lock<std::mutex>& lock,
                                    const std::function<void()>& report) {
  if (!report) return;
  // The receiver may ask for the next sentence from inside its report.
  lock.unlock();
  report();
  lock.lock();
}

void SdlClipPlayer::Speaker::Speak(std::unique_lock<std::mutex>& lock, Request request) {
  timing_ = {};
  timing_.called = request.called;
  std::erase_if(request.clips, [this](std::size_t clip) { return clips_[clip].empty(); });

  const bool deviceReady =
      !stopped_ && !request.clips.empty() && ((device_ != 0 && !deviceLost_) || OpenDevice(lock));
  if (deviceReady && !stopped_) {
    sentence_ = std::move(request.clips);
    clip_ = 0;
    position_ = 0;
    sentencePlaying_ = true;
    lastTaken_ = Clock::now();
    // The sentence before this one is heard while this one plays.
    while (sentencePlaying_ && !stopped_ && !deviceLost_) {
      // A device that runs slow, as a sound server on a busy machine can, still takes samples
      // and gets the time the rest needs. One that took none for a period and the margin is
      // stalled, and the whole sentence is abandoned.
      const bool started = timing_.firstSampleTaken != Clock::time_point{};
      const Clock::time_point stalledAt =
          lastTaken_ + (started ? deviceLatency_ + kStallMargin : kFirstSampleWait);
      if (Clock::now() >= stalledAt) break;
      changed_.wait_until(lock, heard_ ? std::min(heardDue_, stalledAt) : stalledAt);
      if (heard_ && Clock::now() >= heardDue_) ReportHeard(lock);
    }
    timing_.played = !sentencePlaying_ && !stopped_;
    // Whatever the callback has not taken yet is not played any more.
    sentence_.clear();
    sentencePlaying_ = false;
  }
  // Reports keep their order: the sentence before is heard before this one is over, and by
  // now it has been, unless this one was over at once.
  if (heard_) ReportHeard(lock);
  timing_.handedOver = Clock::now();
  idleSince_ = timing_.handedOver;
  Report(lock, request.end.handedOver);
  // Heard once the device has played what it held; the thread meanwhile starts the next
  // sentence at once, if one waits.
  heard_ = std::move(request.end.heard);
  heardDue_ = timing_.played ? timing_.handedOver + deviceLatency_ : timing_.handedOver;
  if (!heard_) heard_ = [] {};
  // A device that missed the deadline is closed, so that the next sentence opens one afresh:
  // that is how a sound server that went away and came back is heard again.
  if (deviceReady && !timing_.played && !stopped_ && device_ != 0) CloseDevice(lock);
}

void SdlClipPlayer::Speaker::ReportHeard(std::unique_lock<std::mutex>& lock) {
  std::function<void()> heard = std::move(heard_);
  heard_ = nullptr;
  timing_.heard = Clock::now();
  Report(lock, heard);
}

bool SdlClipPlayer::Speaker::OpenDevice(std::unique_lock<std::mutex>& lock) {
  if (device_ != 0) CloseDevice(lock);
  ++figures_.openAttempts;
  const Clock::time_point deadline = Clock::now() + kOpenWait;
  if (!PostSdlCall(lock, [this] { OpenOnSdlThread(); }, deadline)) return false;
  changed_.wait_until(lock, deadline, [this] { return !sdlBusy_ || stopped_; });
  // An opening that comes later than that is used by the next sentence.
  return device_ != 0 && !sdlBusy_;
}

void SdlClipPlayer::Speaker::OpenOnSdlThread() {
  // SDL's audio is started with each opening and ended with each closing: while it runs, some
  // of its drivers keep a thread of their own waking to look for new devices.
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec obtained{};
  const Clock::time_point start = Clock::now();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted = ClipFormat();
    wanted.callback = &Speaker::FillFromSdl;
    wanted.userdata = this;
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
      SDL_AddEventWatch(&Speaker::WatchSdlEvent, this);
      SDL_PauseAudioDevice(device, 0);
    }
  }
  const Clock::time_point opened = Clock::now();
  // Not held while opening: SDL holds its device lock while it runs the callback, which takes
  // this one.
  std::lock_guard lock(mutex_);
  if (device == 0) return;
  device_ = device;
  deviceLost_ = false;
  // What the device holds beyond the last sample handed to it: one period of its own.
  deviceLatency_ = FramesToDuration(obtained.samples, obtained.freq);
  figures_.periodFrames = obtained.samples;
  figures_.openTime = opened - start;
  ++figures_.openings;
}

// The device is closed on the SDL thread without waiting: a frozen sound server holds the
// closing until it is continued.
void SdlClipPlayer::Speaker::CloseDevice(std::unique_lock<std::mutex>& lock) {
  const SDL_AudioDeviceID device = std::exchange(device_, 0);
  PostSdlCall(lock, [this, device] { CloseOnSdlThread(device); }, Clock::now() + kOpenWait);
}

void SdlClipPlayer::Speaker::CloseOnSdlThread(SDL_AudioDeviceID device) {
  SDL_DelEventWatch(&Speaker::WatchSdlEvent, this);
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL tells of a device that went away (a sound server that ended, a card pulled out) by an
// event it pushes from the device's own thread; the watch sees it there, with no event loop.
int SdlClipPlayer::Speaker::WatchSdlEvent(void* speaker, SDL_Event* event) {
  if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0) {
    auto* self = static_cast<Speaker*>(speaker);
    std::lock_guard lock(self->mutex_);
    if (event->adevice.which == self->device_) {
      self->deviceLost_ = true;
      self->changed_.notify_all();
    }
  }
  return 1;
}

void SdlClipPlayer::Speaker::FillFromSdl(void* speaker, std::uint8_t* out, int length) {
  static_cast<Speaker*>(speaker)->Fill(out, static_cast<std::size_t>(length));
}

// Runs on the device's thread: copies what the sentence has ready and returns, never waiting.
void SdlClipPlayer::Speaker::Fill(std::uint8_t* out, std::size_t length) {
  std::lock_guard lock(mutex_);
  std::size_t filled = 0;
  if (sentencePlaying_ && clip_ == 0 && position_ == 0 && !sentence_.empty()) {
    timing_.firstSampleTaken = Clock::now();
  }
  while (filled < length && clip_ < sentence_.size()) {
    const std::vector<std::uint8_t>& clip = clips_[sentence_[clip_]];
    const std::size_t count = std::min(length - filled, clip.size() - position_);
    std::memcpy(out + filled, clip.data() + position_, count);
    filled += count;
    if (count > 0) lastTaken_ = Clock::now();
    position_ += count;
    if (position_ == clip.size()) {
      ++clip_;
      position_ = 0;
    }
  }
  if (sentencePlaying_ && clip_ == sentence_.size()) {
    timing_.lastSampleTaken = Clock::now();
    sentencePlaying_ = false;
    changed_.notify_all();
  }
  std::memset(out + filled, 0, length - filled);
}

SdlClipPlayer::SdlClipPlayer(std::filesystem::path clipFolder, std::chrono::milliseconds idleDelay)
    : speaker_(std::make_shared<Speaker>(std::move(clipFolder), idleDelay)),
      thread_([speaker = speaker_] { speaker->Run(); }),
      sdlThread_([speaker = speaker_] { speaker->RunSdlCalls(); }) {}

SdlClipPlayer::~SdlClipPlayer() {
  speaker_->End();
  if (speaker_->WaitUntilFinished(Clock::now() + kEndWait)) {
    thread_.join();
    sdlThread_.join();
  } else {
    // Stuck in SDL, a frozen sound server's closing for one: each thread keeps its own share
    // of what it uses and ends with the process.
    thread_.detach();
    sdlThread_.detach();
  }
}

void SdlClipPlayer::PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) {
  Request request{Clock::now(), {}, std::move(end)};
  request.clips.reserve(clips.size());
  for (std::string_view name : clips) {
    if (const std::optional<std::size_t> index = ClipIndex(name)) request.clips.push_back(*index);
  }
  speaker_->Add(std::move(request));
}

void SdlClipPlayer::Stop() { speaker_->Stop(); }

SentenceTiming SdlClipPlayer::LastSentenceTiming() const { return speaker_->LastTiming(); }

DeviceFigures SdlClipPlayer::Figures() const { return speaker_->Figures(); }

bool SdlClipPlayer::DeviceOpen() const { return speaker_->DeviceOpen(); }

}  // namespace brimbel
