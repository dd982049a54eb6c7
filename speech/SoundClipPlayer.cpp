#include "speech/SoundClipPlayer.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "speech/Deadline.h"
#include "speech/PlatformOutputs.h"
#include "speech/SentenceSamples.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;

// How long Figures waits for the clips to be decoded.
constexpr auto kDecodeWait = 3s;
// How long the destructor waits for the player's thread before leaving it behind: closing the
// window ends the program at once.
constexpr auto kEndWait = 250ms;

std::vector<SentenceSample> DecodeClipFile(const std::filesystem::path& path) {
  ClipFile file(path);
  if (file.fault() != ClipFault::kNone) return {};
  return DecodeClipFrom(file).samples;
}

std::optional<std::size_t> ClipIndex(std::string_view name) {
  const auto found = std::ranges::find(kClipSet, name);
  if (found == kClipSet.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kClipSet.begin());
}

struct Request {
  SoundClock::time_point called;
  std::vector<std::size_t> clips;
  SentenceEnd end;
};

}  // namespace

// The player's thread goes through these states, in this order:
//   decoding  every clip is decoded once; sentences asked for meanwhile wait
//   waiting   for a sentence, for a GetReady or for the player's end
//   readying  the server's output makes ready what the next sentence plays through; then back
//             to waiting
//   playing   one sentence through the server or the card, until heard, failed or stopped;
//             then back to waiting
//   ended     the destructor asked it to end and no sentence is left
// Stop may come in any state: the sentence playing is cut, every later one is reported ended
// unplayed and nothing is made ready any more.
class SoundClipPlayer::Speaker {
 public:
  Speaker(std::filesystem::path clipFolder, std::optional<std::filesystem::path> ownClipFolder)
      : clipFolder_(std::move(clipFolder)), ownClipFolder_(std::move(ownClipFolder)) {}

  void Run();
  void Add(Request request);
  void GetReady();
  void Stop();
  void End();
  bool WaitUntilEnded(SoundClock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, deadline, [this] { return state_ == State::kEnded; });
  }
  SentenceTiming LastTiming() const {
    std::lock_guard lock(mutex_);
    return timing_;
  }
  SoundClock::duration DecodeTime() const {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, DeadlineIn(kDecodeWait),
                        [this] { return state_ != State::kDecoding; });
    return decodeTime_;
  }

 private:
  enum class State { kDecoding, kWaiting, kReadying, kPlaying, kEnded };

  void DecodeClips();
  void Speak(Request request);
  PlayOutcome PlayThroughOutputs(std::span<const SentenceSample> sentence,
                                 const std::function<void()>& handedOver, bool& throughAlsa);

  const std::filesystem::path clipFolder_;
  const std::optional<std::filesystem::path> ownClipFolder_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  State state_ = State::kDecoding;
  bool stopped_ = false;
  bool ending_ = false;
  bool readyAsked_ = false;
  std::deque<Request> requests_;
  SentenceTiming timing_;
  SoundClock::duration decodeTime_{};
  // Written once while decoding, read-only from then on.
  std::array<std::vector<SentenceSample>, kClipSet.size()> clips_;
  // Made on the player's thread and ended there, so that a thread left behind keeps them.
  std::unique_ptr<SoundOutput> server_;
  const std::unique_ptr<SoundOutput> card_ = MakeCardOutput();
};

void SoundClipPlayer::Speaker::Run() {
  DecodeClips();
  while (true) {
    std::unique_lock lock(mutex_);
    state_ = State::kWaiting;
    // Nothing here waits on a server or a card: only for the caller's next sentence or its end.
    changed_.wait(lock, [this] { return !requests_.empty() || readyAsked_ || ending_; });
    if (readyAsked_) {
      readyAsked_ = false;
      state_ = State::kReadying;
      lock.unlock();
      server_->GetReady();
      continue;
    }
    if (requests_.empty()) break;
    Request request = std::move(requests_.front());
    requests_.pop_front();
    state_ = State::kPlaying;
    lock.unlock();
    Speak(std::move(request));
  }
  std::lock_guard lock(mutex_);
  // The server connection ends here, on the thread that used it.
  server_.reset();
  state_ = State::kEnded;
  changed_.notify_all();
}

void SoundClipPlayer::Speaker::DecodeClips() {
  const SoundClock::time_point start = SoundClock::now();
  std::array<std::vector<SentenceSample>, kClipSet.size()> clips;
  for (std::size_t i = 0; i < kClipSet.size(); ++i) {
    // A parent's own clip that does not play leaves the shipped one in its place.
    if (ownClipFolder_) clips[i] = DecodeClipFile(*ownClipFolder_ / kClipSet[i]);
    if (clips[i].empty()) clips[i] = DecodeClipFile(clipFolder_ / kClipSet[i]);
  }
  // Connecting begins here, outside the lock, so that Stop never waits for it.
  std::unique_ptr<SoundOutput> server = MakeServerOutput();
  std::lock_guard lock(mutex_);
  server_ = std::move(server);
  clips_ = std::move(clips);
  decodeTime_ = SoundClock::now() - start;
  if (stopped_) server_->Stop();
  state_ = State::kWaiting;
  changed_.notify_all();
}

void SoundClipPlayer::Speaker::Speak(Request request) {
  std::vector<std::span<const SentenceSample>> clips;
  for (const std::size_t clip : request.clips) {
    if (!clips_[clip].empty()) clips.emplace_back(clips_[clip]);
  }
  const std::vector<SentenceSample> sentence = JoinSentence(clips);

  SentenceTiming timing;
  timing.called = request.called;
  timing.frames = sentence.size();
  bool reportedHandedOver = false;
  const auto handedOver = [&] {
    timing.handedOver = SoundClock::now();
    reportedHandedOver = true;
    if (request.end.handedOver) request.end.handedOver();
  };
  if (!sentence.empty()) {
    timing.outcome = PlayThroughOutputs(sentence, handedOver, timing.throughAlsa);
  }
  if (!reportedHandedOver) handedOver();
  timing.heard = SoundClock::now();
  {
    std::lock_guard lock(mutex_);
    timing_ = timing;
  }
  if (request.end.heard) request.end.heard();
}

// A sentence goes to the card only where no server answers at all, not to one that answers late:
// on a desktop the card's default device leads back to that same server.
PlayOutcome SoundClipPlayer::Speaker::PlayThroughOutputs(std::span<const SentenceSample> sentence,
                                                         const std::function<void()>& handedOver,
                                                         bool& throughAlsa) {
  const PlayOutcome outcome = server_->Play(sentence, handedOver);
  if (outcome != PlayOutcome::kNoOutput || card_ == nullptr) return outcome;
  throughAlsa = true;
  return card_->Play(sentence, handedOver);
}

void SoundClipPlayer::Speaker::Add(Request request) {
  std::unique_lock lock(mutex_);
  if (stopped_) {
    lock.unlock();
    ReportEnded(request.end);
    return;
  }
  requests_.push_back(std::move(request));
  changed_.notify_all();
}

void SoundClipPlayer::Speaker::GetReady() {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  readyAsked_ = true;
  changed_.notify_all();
}

void SoundClipPlayer::Speaker::Stop() {
  std::unique_lock lock(mutex_);
  stopped_ = true;
  readyAsked_ = false;
  std::deque<Request> waiting = std::exchange(requests_, {});
  if (server_) server_->Stop();
  if (card_) card_->Stop();
  lock.unlock();
  for (const Request& request : waiting) ReportEnded(request.end);
}

void SoundClipPlayer::Speaker::End() {
  Stop();
  std::lock_guard lock(mutex_);
  ending_ = true;
  changed_.notify_all();
}

SoundClipPlayer::SoundClipPlayer(std::filesystem::path clipFolder,
                                 std::optional<std::filesystem::path> ownClipFolder)
    : speaker_(std::make_shared<Speaker>(std::move(clipFolder), std::move(ownClipFolder))),
      thread_([speaker = speaker_] { speaker->Run(); }) {}

SoundClipPlayer::~SoundClipPlayer() {
  speaker_->End();
  if (speaker_->WaitUntilEnded(DeadlineIn(kEndWait))) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void SoundClipPlayer::PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) {
  Request request{SoundClock::now(), {}, std::move(end)};
  request.clips.reserve(clips.size());
  for (const std::string_view name : clips) {
    if (const std::optional<std::size_t> index = ClipIndex(name)) request.clips.push_back(*index);
  }
  speaker_->Add(std::move(request));
}

void SoundClipPlayer::GetReady() { speaker_->GetReady(); }

void SoundClipPlayer::Stop() { speaker_->Stop(); }

SentenceTiming SoundClipPlayer::LastSentenceTiming() const { return speaker_->LastTiming(); }

std::chrono::steady_clock::duration SoundClipPlayer::DecodeTime() const {
  return speaker_->DecodeTime();
}

}  // namespace brimbel
