#include "window/KeepFixedSize.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QResizeEvent>
#include <QTimer>
#include <chrono>

#include "window/WindowManager.h"

namespace brimbel {
namespace {

using std::chrono::milliseconds;

constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;
// A window manager resizes a window many times a second while its frame is dragged; the window
// asks back once the sizes stop coming.
constexpr milliseconds kSettle{100};
// A new size this soon after the window asked back is the window manager undoing the request; a
// person's next double-click, key or drag comes later.
constexpr milliseconds kUndoneWithin{500};
// Requests undone in a row before the window waits for a calm to ask once more, and then lets
// the window manager have its way until it resizes the window again of its own accord.
constexpr int kPromptTries = 3;
constexpr milliseconds kCalm{1000};

class FixedSizeKeeper : public QObject {
 public:
  explicit FixedSizeKeeper(QWidget& window) : QObject(&window), window_(window) {
    askBack_.setSingleShot(true);
    connect(&askBack_, &QTimer::timeout, this, [this] { AskBack(); });
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && (window_.windowState() & kRefused)) {
      window_.setWindowState(window_.windowState() & ~kRefused);
    } else if (event->type() == QEvent::Resize &&
               Stretched(static_cast<QResizeEvent*>(event)->size())) {
      OnStretched();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool Stretched(QSize size) const {
    return window_.isVisible() && !window_.isMinimized() &&
           window_.minimumSize() == window_.maximumSize() && size != window_.maximumSize();
  }

  void OnStretched() {
    const bool undone = awaitingAnswer_ && asked_.elapsed() < kUndoneWithin.count();
    awaitingAnswer_ = false;
    undone_ = undone ? undone_ + 1 : 0;
    if (undone_ > kPromptTries) return;
    askBack_.start(undone_ < kPromptTries ? kSettle : kCalm);
  }

  void AskBack() {
    if (!Stretched(window_.size())) return;
    asked_.start();
    awaitingAnswer_ = true;
    AskWindowManagerForNormalState(window_);
    window_.resize(window_.maximumSize());
  }

  QWidget& window_;
  QTimer askBack_;
  QElapsedTimer asked_;
  bool awaitingAnswer_ = false;
  int undone_ = 0;  // requests in a row that the window manager undid
};

}  // namespace

void KeepFixedSize(QWidget& window) { new FixedSizeKeeper(window); }

}  // namespace brimbel
