/*
 * Filters a widget's events until its first paint, then queues the action for the event loop.
 */
#include "window/FirstPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <utility>

namespace brimbel {
namespace {

class FirstPaintWatcher : public QObject {
 public:
  FirstPaintWatcher(QWidget& widget, std::function<void()> action)
      : QObject(&widget), action_(std::move(action)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // Later paints must not queue the action again.
      watched->removeEventFilter(this);
      // The filter sees the paint before the widget does; a queued call runs only after it.
      QMetaObject::invokeMethod(
          this,
          [this] {
            action_();
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void AfterFirstPaint(QWidget& widget, std::function<void()> action) {
  // The widget owns the watcher, which goes with it if no paint ever comes.
  new FirstPaintWatcher(widget, std::move(action));
}

}  // namespace brimbel
