/*
 * Checks that a callback registered on a hidden widget waits for the first paint and then runs
 * once, even when a later update asks for another.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "window/FirstPaint.h"

namespace brimbel::testing {
namespace {

TEST(AfterFirstPaintTest, RunsOnceAfterTheWidgetIsFirstPainted) {
  QWidget widget;
  int runs = 0;
  AfterFirstPaint(widget, [&runs] { ++runs; });
  QTest::qWait(20);
  EXPECT_EQ(runs, 0);

  widget.show();
  EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs > 0; }, 2000));
  widget.update();
  QTest::qWait(50);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace brimbel::testing
