#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace brimbel {

// Shows that a window is busy without changing anything it shows: a busy mouse cursor over the
// whole window, and a state-change event for its accessible "busy" state, which the window's
// accessible interface reports from Shown(). The window must outlive this.
class BusySign {
 public:
  explicit BusySign(QWidget& window) : window_(window) {}

  void Show();
  void Hide();
  bool Shown() const { return shown_; }

 private:
  void TellScreenReaders();

  QWidget& window_;
  // The widgets that had a cursor of their own, and that cursor.
  std::vector<std::pair<QPointer<QWidget>, QCursor>> ownCursors_;
  bool shown_ = false;
};

}  // namespace brimbel
