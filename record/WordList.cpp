/*
 * Gives each clip one row, so a row's number, its place in states_ and its place in WordPrompts()
 * are the same index.
 */
#include "record/WordList.h"

#include "record/WordPrompts.h"

namespace brimbel {

WordList::WordList(QWidget* parent) : QListWidget(parent), states_(kClipSet.size()) {
  setAccessibleName("Words");
  setObjectName("Words");
  for (std::size_t i = 0; i < kClipSet.size(); ++i) {
    addItem(QString());
    // Show writes through item(), so the row has to be added first.
    Show(i, WordState::kShipped);
  }
  setCurrentRow(0);
}

void WordList::Show(std::size_t word, WordState state) {
  // at() throws on a word out of range, before item() could return null.
  states_.at(word) = state;
  item(static_cast<int>(word))
      ->setText(QString::fromStdString(PromptText(WordPrompts()[word])) + QString(" - ") +
                StateText(state));
}

QString WordList::StateText(WordState state) {
  switch (state) {
    case WordState::kShipped:
      return "shipped";
    case WordState::kOwn:
      return "own";
    case WordState::kOwnByHand:
      return "own, put there by hand";
    case WordState::kTake:
      return "take not yet kept";
  }
  return {};
}

}  // namespace brimbel
