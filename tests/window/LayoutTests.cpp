/*
 * Checks that switching between the column and the sentence layout moves the problem's widgets and
 * changes nothing else. Each case starts a division, types an answer without sending it, clicks
 * layout buttons in order and compares the geometry with fixed rectangles. Captions, typed text,
 * focus and the other button groups must come through unchanged, and no clip may play. A last test
 * makes the switch before any problem exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/RecordingClipPlayer.h"
#include "window/Form1Fixture.h"

namespace brimbel::testing {
namespace {

struct LayoutCase {
  const char* name;
  std::vector<const char*> clicks;  // layout buttons, in order
  QRect first;
  QRect sign;
  QRect bottom;
  QRect answer;
  bool equalsignVisible;
  bool line1Visible;

  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

// Rectangles are x, y, width, height in pixels, at 15 twips to the pixel: 6720 twips from the left
// is 448, and a height of 495 is 33.
const QRect kUpDownFirst{448, 0, 73, 33};
const QRect kUpDownSign{408, 48, 25, 38};
const QRect kUpDownBottom{448, 48, 73, 33};
const QRect kUpDownAnswer{448, 112, 73, 33};  // 495 twips high now, 690 only at start
const QRect kSentenceFirst{280, 24, 57, 33};
const QRect kSentenceSign{344, 24, 25, 33};
const QRect kSentenceBottom{376, 24, 57, 33};
const QRect kSentenceAnswer{464, 24, 73, 33};

// The sequences reach each layout by more than one path, so a result that depends on the layout
// before it shows up. UpDownAtOnce clicks the column button while the column is already on show,
// and the answer box must still take its later height.
const LayoutCase kLayouts[] = {
    {"Sentence",
     {"sideways"},
     kSentenceFirst,
     kSentenceSign,
     kSentenceBottom,
     kSentenceAnswer,
     true,
     false},
    {"UpDownAgain",
     {"sideways", "UpDown"},
     kUpDownFirst,
     kUpDownSign,
     kUpDownBottom,
     kUpDownAnswer,
     false,
     true},
    {"UpDownAtOnce",
     {"UpDown"},
     kUpDownFirst,
     kUpDownSign,
     kUpDownBottom,
     kUpDownAnswer,
     false,
     true},
    {"SentenceTwice",
     {"sideways", "UpDown", "sideways"},
     kSentenceFirst,
     kSentenceSign,
     kSentenceBottom,
     kSentenceAnswer,
     true,
     false},
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, SwitchingMidProblemMovesTheProblemAndKeepsIt) {
  const LayoutCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kDivision));
  // Left unsent, so that the switch happens in the middle of a problem with something in the box
  // to lose.
  QTest::keyClicks(window.Answer(), "12");
  const QStringList captions = {window.Caption("first"), window.Caption("sign"),
                                window.Caption("bottom")};

  for (const char* button : c.clicks) window.Click(window.Find(button));

  EXPECT_EQ(window.Find("first")->geometry(), c.first);
  EXPECT_EQ(window.Find("sign")->geometry(), c.sign);
  EXPECT_EQ(window.Find("bottom")->geometry(), c.bottom);
  EXPECT_EQ(window.Answer()->geometry(), c.answer);
  EXPECT_EQ(window.Find("equalsign")->isVisible(), c.equalsignVisible);
  // The equals sign has one place in both layouts; only its visibility changes, so this holds even
  // while it is hidden.
  EXPECT_EQ(window.Find("equalsign")->geometry(), QRect(440, 24, 17, 33));
  EXPECT_EQ(window.Find("Line1")->isVisible(), c.line1Visible);
  EXPECT_EQ(window.Caption("equalsign"), "=");
  EXPECT_EQ(
      (QStringList{window.Caption("first"), window.Caption("sign"), window.Caption("bottom")}),
      captions);
  EXPECT_EQ(window.Answer()->text(), "12");
  EXPECT_TRUE(window.Answer()->hasFocus());
  // The layout buttons form a group of their own: the other two keep their selection.
  EXPECT_TRUE(window.Kom(kDivision)->isChecked());
  EXPECT_TRUE(window.TableOption(kTableAll)->isChecked());
  EXPECT_TRUE(player.played.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Before the first problem the answer box is disabled; switching must leave it so.
TEST(LayoutTest, SwitchingBeforeAnyProblemKeepsTheAnswerBoxDisabled) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Find("sideways"));
  EXPECT_FALSE(window.Answer()->isEnabled());
  EXPECT_FALSE(window.Answer()->hasFocus());
  // The box moves to its new place even while disabled, so the first problem finds the layout
  // ready.
  EXPECT_EQ(window.Answer()->geometry(), kSentenceAnswer);
  EXPECT_EQ(window.Answer()->text(), "?");
}

}  // namespace
}  // namespace brimbel::testing
