/*
 * Filters the window's own events and, on a state change, clears the maximized and full-screen
 * bits while keeping others such as minimized.
 */
#include "window/KeepNormalState.h"

#include <QEvent>

namespace brimbel {
namespace {

constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;

class NormalStateKeeper : public QObject {
 public:
  explicit NormalStateKeeper(QWidget& window) : QObject(&window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->windowState() & kRefused)
        window->setWindowState(window->windowState() & ~kRefused);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// The window is the keeper's QObject parent and deletes it, so nothing is held here.
void KeepNormalState(QWidget& window) { new NormalStateKeeper(window); }

}  // namespace brimbel
