#pragma once

#include <QListWidget>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace brimbel {

// Where a word the window lists stands.
enum class WordState {
  kShipped,    // the shipped clip plays
  kOwn,        // an own clip plays, kept by this window
  kOwnByHand,  // an own clip plays, put in the folder some other way
  kTake,       // a take is waiting to be kept or tried again
};

// The 29 words, each with where it stands and a problem whose sentence says it:
// "seven: 7 x 8 = 56 - shipped". A screen reader reads an item as it shows.
class WordList : public QListWidget {
  Q_OBJECT

 public:
  explicit WordList(QWidget* parent = nullptr);

  void Show(std::size_t word, WordState state);
  WordState StateOf(std::size_t word) const { return states_.at(word); }
  std::size_t Chosen() const { return static_cast<std::size_t>(std::max(currentRow(), 0)); }
  void Choose(std::size_t word) { setCurrentRow(static_cast<int>(word)); }

  // "shipped", "own", ...
  static QString StateText(WordState state);

 private:
  std::vector<WordState> states_;
};

}  // namespace brimbel
