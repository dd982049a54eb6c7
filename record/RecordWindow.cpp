/*
 * Ties each button and key to an action that changes the takes, the own folder or what is playing,
 * then redraws the word's row and the controls. A take travels from Record through TakeEnded into
 * takes_, where it stays in memory until KeepNow hands it to the store. recordingWord_ holds the
 * word being recorded, since the choice in the list can move meanwhile. The sentence player is
 * built on the own folder, so whatever changes that folder must call RenewSentences afterwards.
 */
#include "record/RecordWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

#include "record/LevelMeter.h"
#include "record/WordList.h"
#include "record/WordPrompts.h"
#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/PlatformOutputs.h"
#include "speech/ProblemWords.h"
#include "speech/Sentence.h"
#include "window/Announcer.h"

namespace brimbel {
namespace {

std::vector<SentenceSample> DecodeClipFile(const std::filesystem::path& file) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadClipFile(file);
  // A file that cannot be read becomes an empty run of samples, with no message from here.
  if (!bytes) return {};
  return DecodeClip(*bytes);
}

std::vector<SamplePlayer::OutputMaker> PlayerOutputs() {
  return {[] { return MakeServerOutput(); }, [] { return MakeCardOutput(); }};
}

}  // namespace

// target_ is measured from the member shippedClips_, since the parameter has been moved from by
// then; the member must stay declared before target_. recorder_ is declared last and so destroyed
// first, while the takes its callback writes to still exist. Its callbacks use meter_, which is
// null until the body below makes it, so no recording may start before that.
RecordWindow::RecordWindow(std::filesystem::path shippedClips, std::filesystem::path ownClips,
                           std::vector<TakeRecorder::InputMaker> inputs, ProblemRandom random)
    : shippedClips_(std::move(shippedClips)),
      store_(std::move(ownClips)),
      target_(MeasureTakeTarget(shippedClips_)),
      draw_(std::move(random)),
      samples_(PlayerOutputs()),
      recorder_(std::move(inputs), {[this](float peak) { meter_->ShowPeak(peak); },
                                    [this](RecordOutcome outcome, std::vector<float> recording) {
                                      TakeEnded(outcome, std::move(recording));
                                    }}) {
  setWindowTitle("Brimbel: record a voice");
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* columns = new QHBoxLayout(central);
  words_ = new WordList(central);
  columns->addWidget(words_, 3);
  auto* side = new QVBoxLayout;
  columns->addLayout(side, 2);

  prompt_ = new QLabel(central);
  QFont big = prompt_->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  prompt_->setFont(big);
  progress_ = new QLabel(central);
  progress_->setObjectName("Progress");
  meter_ = new LevelMeter(central);
  side->addWidget(prompt_);
  side->addWidget(progress_);
  side->addWidget(meter_);

  auto* buttons = new QGridLayout;
  side->addLayout(buttons);
  record_ = AddButton("Record (R)", "Record", Qt::Key_R, [this] { Record(); });
  playTake_ = AddButton("Play the take (P)", "Play the take", Qt::Key_P, [this] { PlayTake(); });
  playShipped_ = AddButton("Play the shipped word (S)", "Play the shipped word", Qt::Key_S,
                           [this] { PlayShipped(); });
  keep_ = AddButton("Keep (K)", "Keep", Qt::Key_K, [this] { Keep(); });
  // Return is the main key and Enter the keypad's; Qt reports them as different keys.
  AddShortcut(Qt::Key_Return, keep_);
  AddShortcut(Qt::Key_Enter, keep_);
  tryAgain_ = AddButton("Try again (T)", "Try again", Qt::Key_T, [this] { TryAgain(); });
  hearSentence_ =
      AddButton("Hear a sentence (H)", "Hear a sentence", Qt::Key_H, [this] { HearSentence(); });
  remove_ = AddButton("Remove (Delete)", "Remove", Qt::Key_Delete, [this] { Remove(); });
  removeAll_ = AddButton("Remove all", "Remove all", {}, [this] { RemoveAll(); });
  const std::array<QPushButton*, 8> order{record_,      playTake_,     keep_,   tryAgain_,
                                          playShipped_, hearSentence_, remove_, removeAll_};
  // Two to a row, in the order above: keep_ at 2 goes to row 1, column 0, and removeAll_ at 7 to
  // row 3, column 1.
  for (std::size_t i = 0; i < order.size(); ++i) {
    buttons->addWidget(order[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
  }

  message_ = new QLabel(central);
  message_->setWordWrap(true);
  message_->setAccessibleName("Message");
  message_->setObjectName("Message");
  side->addWidget(message_);
  side->addStretch();
  announcer_ = new Announcer(this);

  WireEvents();
  // Makes the first sentence player; until here sentences_ is null, and HearSentence and
  // closeEvent use it unchecked.
  RenewSentences();
  for (std::size_t i = 0; i < kClipSet.size(); ++i) ShowWord(i);
  Refresh();
  ShowChosen();
  words_->setFocus();
}

RecordWindow::~RecordWindow() = default;

// The accessible name leaves out the key that the visible text shows in brackets. An empty key
// makes a button without a shortcut, as for "Remove all".
QPushButton* RecordWindow::AddButton(const QString& text, const QString& name, QKeySequence key,
                                     std::function<void()> action) {
  auto* button = new QPushButton(text, centralWidget());
  button->setAccessibleName(name);
  button->setObjectName(name);
  connect(button, &QPushButton::clicked, this, std::move(action));
  if (!key.isEmpty()) AddShortcut(key, button);
  return button;
}

void RecordWindow::AddShortcut(QKeySequence key, QPushButton* button) {
  auto* shortcut = new QShortcut(key, this);
  // The key clicks the button instead of calling the action, and a disabled button ignores
  // click(), so what Refresh disables is closed to the keyboard too.
  connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}

void RecordWindow::WireEvents() {
  // Ctrl+Q closes the window at any time, as it ends the drill.
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  connect(quit, &QShortcut::activated, this, &QWidget::close);
  connect(words_, &QListWidget::currentRowChanged, this, [this] {
    ShowChosen();
    Refresh();
  });
}

void RecordWindow::Record() {
  // One button starts and stops: during a take a press only asks the recorder to end it, and
  // TakeEnded deals with the result.
  if (recorder_.Recording()) {
    recorder_.Stop();
    return;
  }
  // Anything still playing could be picked up by the microphone.
  StopSound();
  recordingWord_ = words_->Chosen();
  // The earlier take goes as soon as a new one starts, so a recording that fails leaves the word
  // without a take.
  takes_[recordingWord_].reset();
  ShowWord(recordingWord_);
  meter_->Rest();
  recorder_.Start();
  Tell("Recording " + Word(recordingWord_) + ": say the word, then wait a moment.",
       "Recording " + Word(recordingWord_));
  Refresh();
}

void RecordWindow::TakeEnded(RecordOutcome outcome, std::vector<float> recording) {
  meter_->Rest();
  // The word recorded, which need not be the word chosen now.
  const std::size_t word = recordingWord_;
  switch (outcome) {
    case RecordOutcome::kNoInput:
      Tell(
          "No microphone was found: connect one and press Record again. Playing and removing "
          "still work.");
      break;
    case RecordOutcome::kFailed:
      Tell(
          "The microphone stopped during the take, so the take was dropped: press Record to try "
          "again.");
      break;
    // The normal end of a take, whether by the button or because the listener wanted no more
    // samples: PulseInput reports both as kStopped.
    case RecordOutcome::kStopped: {
      Take take = MakeTake(recording, target_);
      // A faulty take is not stored, and Record has already cleared the old one, so the row falls
      // back to what the store holds.
      if (take.fault != TakeFault::kNone) {
        Tell(Word(word) + " was not kept: " + QString::fromUtf8(TakeAdvice(take.fault)));
        break;
      }
      takes_[word] = std::move(take.samples);
      Tell(Word(word) + ": the take is ready. Play it (P), keep it (K or Enter) or try again (T).",
           Word(word) + ": take ready");
      break;
    }
  }
  ShowWord(word);
  Refresh();
}

void RecordWindow::PlayTake() {
  const std::size_t word = words_->Chosen();
  if (!takes_[word] || recorder_.Recording()) return;
  StopSound();
  // Play takes its samples by value, so the player has its own copy and the take stays here to be
  // kept.
  samples_.Play(*takes_[word]);
}

void RecordWindow::PlayShipped() {
  if (recorder_.Recording()) return;
  StopSound();
  samples_.Play(DecodeClipFile(shippedClips_ / kClipSet[words_->Chosen()]));
}

void RecordWindow::Keep() {
  const std::size_t word = words_->Chosen();
  if (!takes_[word] || recorder_.Recording()) return;
  // Only a file put there by hand needs a question; a shipped word or an earlier recording from
  // this window is replaced directly.
  if (store_.SourceOf(kClipSet[word]) == WordSource::kOwnByHand) {
    Ask("The recording of " + Word(word) +
            " in the folder was put there by hand, not by this window. Replace it with this take?",
        "Replace", [this, word] { KeepNow(word); });
    return;
  }
  KeepNow(word);
}

void RecordWindow::KeepNow(std::size_t word) {
  // Checked again because, after a question, this runs from a later event than the check in Keep.
  if (!takes_[word]) return;
  const StoreOutcome outcome = store_.Keep(kClipSet[word], *takes_[word]);
  // On failure the take stays in takes_, so Keep can be pressed again once the trouble is cured.
  if (outcome != StoreOutcome::kDone) {
    Tell(StoreTrouble(outcome));
    return;
  }
  // The take must go before ShowWord, which ranks a take above the store and would go on showing
  // it as not kept.
  takes_[word].reset();
  RenewSentences();
  ShowWord(word);
  Tell(Word(word) + " kept: " + QString::number(OwnCount()) + " of 29.");
  // Moves on only if the user has not chosen another word, and not past the end: with 29 words,
  // index 27 leads to 28, while 28 stays.
  if (word + 1 < kClipSet.size() && words_->Chosen() == word) words_->Choose(word + 1);
  Refresh();
}

void RecordWindow::TryAgain() {
  const std::size_t word = words_->Chosen();
  if (!takes_[word]) return;
  takes_[word].reset();
  ShowWord(word);
  Record();
}

void RecordWindow::HearSentence() {
  if (recorder_.Recording()) return;
  StopSound();
  const DrillState problem = draw_.Next();
  Tell("Hear: " + QString::fromStdString(ProblemWords(problem)) + " is " +
       QString::number(problem.rightanswer));
  // Set after StopSound, which may renew the player and clear the flag. From here on the next
  // StopSound has to replace the player.
  sentenceStarted_ = true;
  StartSentence(problem, *sentences_, {});
}

void RecordWindow::Remove() {
  const std::size_t word = words_->Chosen();
  if (store_.SourceOf(kClipSet[word]) == WordSource::kShipped || recorder_.Recording()) return;
  Ask("Remove your recording of " + Word(word) + "? Brimbel will say the shipped word again.",
      "Remove", [this, word] {
        const StoreOutcome outcome = store_.Remove(kClipSet[word]);
        if (outcome != StoreOutcome::kDone) {
          Tell(StoreTrouble(outcome));
          return;
        }
        RenewSentences();
        ShowWord(word);
        Tell(Word(word) + " removed: Brimbel says the shipped word again.");
        Refresh();
      });
}

void RecordWindow::RemoveAll() {
  if (OwnCount() == 0 || recorder_.Recording()) return;
  Ask("Remove all " + QString::number(OwnCount()) + " of your recordings from " +
          QString::fromStdString(store_.Folder().string()) +
          "? Brimbel will say the shipped words again.",
      "Remove all", [this] {
        const StoreOutcome outcome = store_.RemoveAll();
        // Done on failure as well as success, so that the rows and the player follow whatever the
        // folder now holds.
        RenewSentences();
        for (std::size_t i = 0; i < kClipSet.size(); ++i) ShowWord(i);
        Tell(outcome == StoreOutcome::kDone
                 ? QString("Your recordings were removed: Brimbel says the shipped words again.")
                 : StoreTrouble(outcome));
        Refresh();
      });
}

// Returns at once; then runs later, and only if the yes button was clicked, so it must capture
// what it needs by value. Cancel is both the default and the escape button, so neither Enter on
// opening nor Escape agrees to anything.
void RecordWindow::Ask(const QString& question, const QString& yes, std::function<void()> then) {
  auto* box =
      new QMessageBox(QMessageBox::Question, windowTitle(), question, QMessageBox::NoButton, this);
  QPushButton* yesButton = box->addButton(yes, QMessageBox::AcceptRole);
  QPushButton* noButton = box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(noButton);
  box->setEscapeButton(noButton);
  box->setAttribute(Qt::WA_DeleteOnClose);
  question_ = box;
  connect(box, &QMessageBox::finished, this, [this, box, yesButton, then = std::move(then)] {
    // The box deletes itself on closing, so the pointer is dropped before then runs.
    question_ = nullptr;
    if (box->clickedButton() == yesButton) then();
  });
  box->open();
}

void RecordWindow::StopSound() {
  samples_.Stop();
  // A stopped player stays silent: the sentence is cut by one made afresh.
  if (sentenceStarted_) RenewSentences();
}

void RecordWindow::RenewSentences() {
  // Ends the old player before the new one is built; the assignment alone would have both alive
  // for a moment.
  sentences_.reset();
  sentences_ = std::make_unique<SoundClipPlayer>(shippedClips_, store_.Folder());
  sentenceStarted_ = false;
}

// A take not yet kept outranks the store: a word with both a kept recording and a new take shows
// as kTake.
void RecordWindow::ShowWord(std::size_t word) {
  WordState state = WordState::kShipped;
  if (takes_[word]) {
    state = WordState::kTake;
  } else {
    switch (store_.SourceOf(kClipSet[word])) {
      case WordSource::kShipped:
        break;
      case WordSource::kOwn:
        state = WordState::kOwn;
        break;
      case WordSource::kOwnByHand:
        state = WordState::kOwnByHand;
        break;
    }
  }
  words_->Show(word, state);
}

void RecordWindow::ShowChosen() {
  const std::size_t word = words_->Chosen();
  prompt_->setText(QString::fromStdString(PromptText(WordPrompts()[word])));
}

// Everything but the record button is off during a recording; that one stays on because it is also
// the way to stop. The take and own-recording checks are for the chosen word, so this must run
// after each change of choice, take, store or recording state.
void RecordWindow::Refresh() {
  const std::size_t word = words_->Chosen();
  const bool recording = recorder_.Recording();
  const bool take = takes_[word].has_value();
  const bool own = store_.SourceOf(kClipSet[word]) != WordSource::kShipped;
  record_->setText(recording ? "Stop (R)" : "Record (R)");
  record_->setAccessibleName(recording ? "Stop" : "Record");
  playTake_->setEnabled(!recording && take);
  keep_->setEnabled(!recording && take);
  tryAgain_->setEnabled(!recording && take);
  playShipped_->setEnabled(!recording);
  hearSentence_->setEnabled(!recording);
  remove_->setEnabled(!recording && own);
  removeAll_->setEnabled(!recording && OwnCount() > 0);
  progress_->setText(QString::number(OwnCount()) + " of 29");
  progress_->setAccessibleName(QString::number(OwnCount()) + " of 29 words in your own voice");
}

void RecordWindow::Tell(const QString& message, const QString& announced) {
  message_->setText(message);
  // Without a separate text to announce, the shown message is announced whole.
  announcer_->Announce(announced.isEmpty() ? message : announced);
}

QString RecordWindow::Word(std::size_t word) const {
  // The length is passed along, so the text need not end in a null; it counts UTF-8 bytes, not
  // letters.
  return QString::fromUtf8(WordPrompts()[word].word.data(),
                           static_cast<qsizetype>(WordPrompts()[word].word.size()));
}

// Call only with a failure: whatever is not kDiskFull, kDone included, reads as a folder that
// cannot be written.
QString RecordWindow::StoreTrouble(StoreOutcome outcome) const {
  const QString folder = QString::fromStdString(store_.Folder().string());
  if (outcome == StoreOutcome::kDiskFull) {
    return "The disk that holds " + folder +
           " is full, so nothing was changed: free some space and try again.";
  }
  return "The folder " + folder +
         " cannot be written (read-only, or no permission), so nothing was changed.";
}

int RecordWindow::OwnCount() const {
  int count = 0;
  for (std::size_t i = 0; i < kClipSet.size(); ++i) {
    // Files put there by hand count too: three kept here and one by hand make 4.
    if (store_.SourceOf(kClipSet[i]) != WordSource::kShipped) ++count;
  }
  return count;
}

void RecordWindow::closeEvent(QCloseEvent* event) {
  recorder_.Stop();
  samples_.Stop();
  sentences_->Stop();
  event->accept();
}

}  // namespace brimbel
