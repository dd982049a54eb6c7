#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "speech/ClipPlayer.h"

namespace brimbel {

// Loads the sound module on a thread of its own, from StartLoading, GetReady or the first
// sentence on, and hands every sentence, and every GetReady, on to the player the module makes,
// which takes each clip from the own clip folder where it plays there, else from the clip folder.
// A sentence asked for before the loading is done waits for it; one that would wait longer than
// kLoadWait is silent instead of late; a GetReady is passed on once the player is there. Without a
// module or clips, or if the module cannot be loaded, every sentence is silent. The module stays
// loaded until the process ends, since a thread of its player may be left behind in a sound
// library.
class ModuleClipPlayer : public ClipPlayer {
 public:
  static constexpr std::chrono::seconds kLoadWait{3};

  ModuleClipPlayer(std::optional<std::filesystem::path> soundModule,
                   std::optional<std::filesystem::path> clipFolder,
                   std::optional<std::filesystem::path> ownClipFolder = std::nullopt);
  ModuleClipPlayer(const ModuleClipPlayer&) = delete;
  ModuleClipPlayer& operator=(const ModuleClipPlayer&) = delete;
  ~ModuleClipPlayer() override;

  void PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) override;
  void GetReady() override;
  void Stop() override;
  // Starts loading the module, unless it has been started.
  void StartLoading();

 private:
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    Clock::time_point asked;
    std::vector<std::string_view> clips;
    SentenceEnd end;
  };

  void StartLoading(std::unique_lock<std::mutex>& lock);
  void Load();

  const std::optional<std::filesystem::path> soundModule_;
  const std::optional<std::filesystem::path> clipFolder_;
  const std::optional<std::filesystem::path> ownClipFolder_;
  std::mutex mutex_;
  std::unique_ptr<ClipPlayer> player_;
  bool stopped_ = false;
  bool readyAsked_ = false;
  std::vector<Waiting> waiting_;
  std::thread loader_;
};

}  // namespace brimbel
