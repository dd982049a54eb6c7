/*
 * Asks a shown window for one state and checks what becomes of it. Two states must be undone, with
 * the size read beforehand as the measure, while minimizing must stay. Each test makes its player
 * before the window, so the player outlives it.
 */
#include <gtest/gtest.h>
#include <QTest>
#include <ostream>

#include "support/RecordingClipPlayer.h"
#include "window/Form1Fixture.h"

namespace brimbel::testing {
namespace {

struct StateCase {
  const char* name;
  Qt::WindowState state;
  friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
};

class WindowStateTest : public ::testing::TestWithParam<StateCase> {};

// What a window manager's maximize or full-screen does to the window: it goes back to its
// normal state at its fixed size.
TEST_P(WindowStateTest, FixedWindowGoesBackToItsNormalState) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  const QSize fixed = window.form.size();

  window.form.setWindowState(GetParam().state);
  // The event loop has to run here, so that the state change and the window's answer to it are
  // handled before the checks.
  QTest::qWait(100);

  // WindowActive depends on the focus, not on the state under test, so it is masked out.
  EXPECT_EQ(window.form.windowState() & ~Qt::WindowActive, Qt::WindowNoState);
  EXPECT_EQ(window.form.size(), fixed);
}

INSTANTIATE_TEST_SUITE_P(States, WindowStateTest,
                         ::testing::Values(StateCase{"Maximized", Qt::WindowMaximized},
                                           StateCase{"FullScreen", Qt::WindowFullScreen}),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                           // GoogleTest puts this in the test's name: letters and digits, no
                           // duplicates.
                           return info.param.name;
                         });

TEST(WindowStateTest, MinimizedWindowIsLeftMinimized) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.form.setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(window.form.windowState() & Qt::WindowMinimized);
}

}  // namespace
}  // namespace brimbel::testing
