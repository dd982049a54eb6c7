#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "record/OwnClipStore.h"
#include "record/SamplePlayer.h"
#include "record/SentenceDraw.h"
#include "record/Take.h"
#include "record/TakeRecorder.h"
#include "speech/ClipNames.h"
#include "speech/SoundClipPlayer.h"

class QLabel;
class QMessageBox;
class QPushButton;

namespace brimbel {

class Announcer;
class LevelMeter;
class WordList;

// The recorder's window: the words, the chosen word's controls, and which event runs which
// action. It records through TakeRecorder, judges each take with MakeTake and keeps it through
// OwnClipStore; it plays takes and shipped words through a SamplePlayer and sentences through a
// player of the drill's own, made afresh after each change to the own folder. Every question
// is a window-modal box opened without a loop of its own: its answer comes as a signal.
class RecordWindow : public QMainWindow {
  Q_OBJECT

 public:
  RecordWindow(std::filesystem::path shippedClips, std::filesystem::path ownClips,
               std::vector<TakeRecorder::InputMaker> inputs,
               ProblemRandom random = ProblemRandom());
  ~RecordWindow() override;

  // For tests: the question being asked, if any.
  QMessageBox* Question() const { return question_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPushButton* AddButton(const QString& text, const QString& name, QKeySequence key,
                         std::function<void()> action);
  void AddShortcut(QKeySequence key, QPushButton* button);
  void WireEvents();

  void Record();
  void TakeEnded(RecordOutcome outcome, std::vector<float> recording);
  void PlayTake();
  void PlayShipped();
  void Keep();
  void KeepNow(std::size_t word);
  void TryAgain();
  void HearSentence();
  void Remove();
  void RemoveAll();
  void Ask(const QString& question, const QString& yes, std::function<void()> then);

  void StopSound();
  void RenewSentences();
  void ShowWord(std::size_t word);
  void ShowChosen();
  void Refresh();
  void Tell(const QString& message, const QString& announced = {});
  QString Word(std::size_t word) const;
  QString StoreTrouble(StoreOutcome outcome) const;
  int OwnCount() const;

  const std::filesystem::path shippedClips_;
  OwnClipStore store_;
  const TakeTarget target_;
  std::array<std::optional<std::vector<SentenceSample>>, kClipSet.size()> takes_;
  std::size_t recordingWord_ = 0;

  WordList* words_ = nullptr;
  QLabel* prompt_ = nullptr;
  QLabel* progress_ = nullptr;
  LevelMeter* meter_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* record_ = nullptr;
  QPushButton* playTake_ = nullptr;
  QPushButton* playShipped_ = nullptr;
  QPushButton* keep_ = nullptr;
  QPushButton* tryAgain_ = nullptr;
  QPushButton* hearSentence_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* removeAll_ = nullptr;
  Announcer* announcer_ = nullptr;
  QMessageBox* question_ = nullptr;

  SentenceDraw draw_;
  SamplePlayer samples_;
  std::unique_ptr<SoundClipPlayer> sentences_;
  bool sentenceStarted_ = false;
  TakeRecorder recorder_;
};

}  // namespace brimbel
