/*
 * Stands in for the real player while a background thread loads it. Until player_ is set,
 * sentences queue in waiting_ and GetReady and Stop leave only a flag; Load then replays all of it
 * on the new player. mutex_ guards this handover, and afterwards calls are passed straight on.
 */
#include "speech/ModuleClipPlayer.h"

#include <utility>

#include "speech/SilentClipPlayer.h"
#include "speech/SoundModule.h"

namespace brimbel {
namespace {

std::unique_ptr<ClipPlayer> LoadPlayer(const std::optional<std::filesystem::path>& soundModule,
                                       const std::optional<std::filesystem::path>& clipFolder,
                                       const std::optional<std::filesystem::path>& ownClipFolder) {
  if (!soundModule || !clipFolder) return std::make_unique<SilentClipPlayer>();
  const OpenSoundPlayerFunction open = LoadSoundModule(*soundModule);
  if (open == nullptr) return std::make_unique<SilentClipPlayer>();
  return std::unique_ptr<ClipPlayer>(
      open(clipFolder->c_str(), ownClipFolder ? ownClipFolder->c_str() : nullptr));
}

}  // namespace

ModuleClipPlayer::ModuleClipPlayer(std::optional<std::filesystem::path> soundModule,
                                   std::optional<std::filesystem::path> clipFolder,
                                   std::optional<std::filesystem::path> ownClipFolder)
    : soundModule_(std::move(soundModule)),
      clipFolder_(std::move(clipFolder)),
      ownClipFolder_(std::move(ownClipFolder)) {}

ModuleClipPlayer::~ModuleClipPlayer() {
  // Stop comes first, so that a load still under way ends with a stopped player and its waiting
  // sentences are silent. The join must precede the members' destruction, because Load uses them.
  Stop();
  if (loader_.joinable()) loader_.join();
}

void ModuleClipPlayer::StartLoading() {
  std::unique_lock lock(mutex_);
  StartLoading(lock);
}

// The unused parameter shows that the caller holds mutex_. A finished thread stays joinable until
// joined, so loading starts only once.
void ModuleClipPlayer::StartLoading(std::unique_lock<std::mutex>&) {
  if (!loader_.joinable()) loader_ = std::thread([this] { Load(); });
}

void ModuleClipPlayer::Load() {
  std::unique_ptr<ClipPlayer> player = LoadPlayer(soundModule_, clipFolder_, ownClipFolder_);
  // Under the lock, so that no sentence asked for now overtakes the waiting ones.
  std::lock_guard lock(mutex_);
  player_ = std::move(player);
  if (stopped_) player_->Stop();
  if (readyAsked_) player_->GetReady();
  const Clock::time_point loaded = Clock::now();
  for (Waiting& sentence : waiting_) {
    // Age is measured once for the whole queue: asked 3.5 s ago, a sentence is only reported
    // ended; asked 2 s ago, it plays.
    if (loaded - sentence.asked > kLoadWait) {
      ReportEnded(sentence.end);
    } else {
      player_->PlaySentence(std::move(sentence.clips), std::move(sentence.end));
    }
  }
  waiting_.clear();
}

void ModuleClipPlayer::PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) {
  std::unique_lock lock(mutex_);
  if (player_ == nullptr) {
    waiting_.push_back({Clock::now(), std::move(clips), std::move(end)});
    StartLoading(lock);
    return;
  }
  // player_ is set once and never replaced, so it can be used without the lock.
  lock.unlock();
  player_->PlaySentence(std::move(clips), std::move(end));
}

void ModuleClipPlayer::GetReady() {
  std::unique_lock lock(mutex_);
  if (player_ == nullptr) {
    readyAsked_ = true;
    StartLoading(lock);
    return;
  }
  lock.unlock();
  player_->GetReady();
}

void ModuleClipPlayer::Stop() {
  std::unique_lock lock(mutex_);
  stopped_ = true;
  if (player_ != nullptr) {
    lock.unlock();
    player_->Stop();
  }
}

}  // namespace brimbel
