#include <gtest/gtest.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <QMetaObject>
#include <QTest>
#include <QWindow>
#include <ostream>

#include "support/RecordingClipPlayer.h"
#include "window/Form1Fixture.h"

// The window under an X11 window manager that sizes it at will. Windows keeps a fixed-size
// window at its size itself, so these run on Linux alone.
namespace brimbel::testing {
namespace {

// A window manager that resizes the window itself, as weston's does from its title bar, its keys
// and its frame, without putting it in any state; it may undo each of the window's requests to
// be put back at once. Counts those requests.
class ResizingWindowManager : public QObject {
 public:
  explicit ResizingWindowManager(QWidget& window) : window_(window), fixed_(window.size()) {
    window.installEventFilter(this);
  }

  // As an X server tells Qt of a new size: the native window has it, then the window is told.
  void Resize(QSize size) {
    QWindow* handle = window_.windowHandle();
    const QRect geometry(handle->position(), size);
    handle->handle()->QPlatformWindow::setGeometry(geometry);
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        handle, geometry);
  }

  void UndoEveryRequest(QSize size) { insistOn_ = size; }
  int Requests() const { return requests_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && !event->spontaneous() && window_.size() == fixed_) {
      ++requests_;
      if (insistOn_.isValid()) {
        // After the window has been told its own size, as the X server tells it in turn.
        QMetaObject::invokeMethod(
            this,
            [this] {
              QWindowSystemInterface::flushWindowSystemEvents();
              Resize(insistOn_);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  QWidget& window_;
  const QSize fixed_;
  QSize insistOn_;
  int requests_ = 0;
};

struct ResizeCase {
  const char* name;
  QSize size;
  friend void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }
};

class WindowManagerResizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(WindowManagerResizeTest, WindowAsksBackForItsFixedSize) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  const QSize fixed = window.form.size();
  ResizingWindowManager manager(window.form);

  manager.Resize(GetParam().size);
  ASSERT_EQ(window.form.size(), GetParam().size);

  EXPECT_TRUE(QTest::qWaitFor([&] { return window.form.size() == fixed; }, 2000))
      << window.form.width() << "x" << window.form.height();
  EXPECT_EQ(manager.Requests(), 1);
  EXPECT_EQ(window.form.windowState() & ~Qt::WindowActive, Qt::WindowNoState);
}

// The sizes weston gives the window at 1024x768.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowManagerResizeTest,
                         ::testing::Values(ResizeCase{"TitleBarDoubleClick", QSize(1012, 703)},
                                           ResizeCase{"FullScreenKey", QSize(1012, 735)},
                                           ResizeCase{"CornerDrag", QSize(787, 451)},
                                           ResizeCase{"ShrunkToAPixel", QSize(1, 1)}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) {
                           return info.param.name;
                         });

// A drag on the frame resizes the window every few milliseconds: the window waits for the drag to
// end before it asks back, and asks once.
TEST(WindowManagerResizeTest, DraggedFrameIsPutBackOnceTheDragEnds) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  const QSize fixed = window.form.size();
  ResizingWindowManager manager(window.form);

  for (int step = 1; step <= 20; ++step) {
    manager.Resize(fixed + QSize(8 * step, 5 * step));
    QTest::qWait(20);
  }
  EXPECT_EQ(manager.Requests(), 0);

  EXPECT_TRUE(QTest::qWaitFor([&] { return window.form.size() == fixed; }, 2000));
  EXPECT_EQ(manager.Requests(), 1);
}

// A window manager that undoes every request at once: a few requests, then none, and no fight
// for ever; a later resize of the window manager's own is asked back again.
TEST(WindowManagerResizeTest, InsistingWindowManagerIsLetBe) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  const QSize fixed = window.form.size();
  const QSize stretched(1012, 703);
  ResizingWindowManager manager(window.form);
  manager.UndoEveryRequest(stretched);

  manager.Resize(stretched);
  QTest::qWait(3000);
  const int requests = manager.Requests();
  EXPECT_GE(requests, 2);
  EXPECT_LE(requests, 4);
  QTest::qWait(2000);
  EXPECT_EQ(manager.Requests(), requests);
  EXPECT_EQ(window.form.size(), stretched);

  manager.UndoEveryRequest(QSize());
  manager.Resize(QSize(787, 451));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.form.size() == fixed; }, 2000));
}

}  // namespace
}  // namespace brimbel::testing
