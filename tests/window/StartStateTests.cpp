#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QMenuBar>

#include "support/RecordingClipPlayer.h"
#include "window/Form1Fixture.h"

namespace brimbel::testing {
namespace {

struct ControlCase {
  const char* name;
  const char* caption;
  bool enabled;
  bool visible;
  bool checked;
  QRect pixels;  // inside the control's container
  const char* family;
  double points;
  bool bold;
  const char* accessibleName;
  QAccessible::Role role;

  friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

constexpr const char* kWelcome = "Welcome To Orvik's Wonderful Math Program!";
constexpr auto kLabel = QAccessible::StaticText;
constexpr auto kOption = QAccessible::RadioButton;

const ControlCase kControls[] = {
    {"Label1",
     kWelcome,
     true,
     true,
     false,
     {0, 0, 209, 89},
     "Arial",
     15.75,
     true,
     kWelcome,
     kLabel},
    {"first",
     "?",
     true,
     true,
     false,
     {448, 0, 73, 33},
     "Arial",
     20.25,
     true,
     "First number: ?",
     kLabel},
    {"bottom",
     "?",
     true,
     true,
     false,
     {448, 48, 73, 33},
     "Arial",
     20.25,
     true,
     "Second number: ?",
     kLabel},
    {"sign",
     "?",
     true,
     true,
     false,
     {408, 48, 25, 38},
     "Arial",
     20.25,
     true,
     "Operation: ?",
     kLabel},
    {"sideways",
     "Number Sentence",
     true,
     true,
     false,
     {152, 104, 177, 23},
     "Arial",
     12,
     true,
     "Number Sentence",
     kOption},
    {"UpDown",
     "Up and Down",
     true,
     true,
     true,
     {152, 128, 177, 23},
     "Arial",
     12,
     true,
     "Up and Down",
     kOption},
    {"kindomath",
     "",
     true,
     true,
     false,
     {0, 96, 145, 105},
     "Times New Roman",
     8.25,
     false,
     "Operation",
     QAccessible::Grouping},
    {"Kom(3)",
     "Division",
     true,
     true,
     false,
     {8, 80, 129, 23},
     "Arial",
     12,
     true,
     "Division",
     kOption},
    {"Kom(2)",
     "Multiplication",
     true,
     true,
     false,
     {8, 56, 129, 23},
     "Arial",
     12,
     true,
     "Multiplication",
     kOption},
    {"Kom(1)",
     "Subtraction",
     true,
     true,
     false,
     {8, 32, 129, 23},
     "Arial",
     12,
     true,
     "Subtraction",
     kOption},
    {"Kom(0)",
     "Addition",
     true,
     true,
     false,
     {8, 8, 129, 23},
     "Arial",
     12,
     true,
     "Addition",
     kOption},
    {"equalsign", "=", true, false, false, {440, 24, 17, 33}, "Arial", 20.25, true, "=", kLabel},
    {"Answer",
     "?",
     false,
     true,
     false,
     {448, 112, 73, 46},
     "Arial",
     20.25,
     true,
     "Answer",
     QAccessible::EditableText},
    {"Command1",
     "OK!",
     false,
     true,
     false,
     {160, 168, 465, 153},
     "Arial",
     72,
     true,
     "OK!",
     QAccessible::Button},
    {"Frame1",
     "",
     true,
     true,
     false,
     {0, 200, 145, 129},
     "Times New Roman",
     8.25,
     false,
     "Times table",
     QAccessible::Grouping},
    {"tableoption(1)",
     "1's",
     false,
     true,
     false,
     {8, 8, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "1's",
     kOption},
    {"tableoption(2)",
     "2's",
     false,
     true,
     false,
     {8, 24, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "2's",
     kOption},
    {"tableoption(3)",
     "3's",
     false,
     true,
     false,
     {8, 40, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "3's",
     kOption},
    {"tableoption(4)",
     "4's",
     false,
     true,
     false,
     {8, 56, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "4's",
     kOption},
    {"tableoption(5)",
     "5's",
     false,
     true,
     false,
     {8, 72, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "5's",
     kOption},
    {"tableoption(6)",
     "6's",
     false,
     true,
     false,
     {8, 88, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "6's",
     kOption},
    {"tableoption(7)",
     "7's",
     false,
     true,
     false,
     {72, 8, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "7's",
     kOption},
    {"tableoption(8)",
     "8's",
     false,
     true,
     false,
     {72, 24, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "8's",
     kOption},
    {"tableoption(9)",
     "9's",
     false,
     true,
     false,
     {72, 40, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "9's",
     kOption},
    {"tableoption(10)",
     "10's",
     false,
     true,
     false,
     {72, 56, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "10's",
     kOption},
    {"tableoption(11)",
     "11's",
     false,
     true,
     false,
     {72, 72, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "11's",
     kOption},
    {"tableoption(12)",
     "12's",
     false,
     true,
     false,
     {72, 88, 41, 17},
     "Times New Roman",
     8.25,
     false,
     "12's",
     kOption},
    {"tableoption(13)",
     "All",
     false,
     true,
     true,
     {40, 104, 41, 14},
     "Times New Roman",
     8.25,
     false,
     "All",
     kOption},
    {"Line1",
     "",
     true,
     true,
     false,
     {432, 94, 104, 5},
     "Times New Roman",
     8.25,
     false,
     "",
     QAccessible::Border},
};

QString CaptionOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
  return {};
}

// What fontconfig gives for the names the window asks for: Debian's metric-compatible fonts.
QString ResolvedFamily(const QString& family) {
  return family == "Arial" ? "Liberation Sans" : "Liberation Serif";
}

class StartStateTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(StartStateTest, ControlStartsAsDesigned) {
  const ControlCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player);
  QWidget* widget = window.Find(c.name);
  ASSERT_NE(widget, nullptr);

  EXPECT_EQ(CaptionOf(widget), c.caption);
  EXPECT_EQ(widget->isEnabled(), c.enabled);
  EXPECT_EQ(widget->isVisible(), c.visible);
  auto* button = qobject_cast<QAbstractButton*>(widget);
  EXPECT_EQ(button != nullptr && button->isChecked(), c.checked);
  EXPECT_EQ(widget->geometry(), c.pixels);
  EXPECT_EQ(widget->font().family(), c.family);
  EXPECT_EQ(QFontInfo(widget->font()).family(), ResolvedFamily(c.family));
  EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), c.points);
  EXPECT_EQ(widget->font().bold(), c.bold);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), c.accessibleName);
  EXPECT_EQ(accessible->role(), c.role);
}

INSTANTIATE_TEST_SUITE_P(Controls, StartStateTest, ::testing::ValuesIn(kControls),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase_if(name, [](char ch) { return !std::isalnum(ch); });
                           return name;
                         });

TEST(Form1Test, TabVisitsTheControlsInTheDesignedOrder) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  const QStringList expected = {
      "sideways",        "UpDown",          "Kom(3)",         "Kom(2)",         "Kom(1)",
      "Kom(0)",          "Answer",          "Command1",       "tableoption(1)", "tableoption(2)",
      "tableoption(3)",  "tableoption(5)",  "tableoption(8)", "tableoption(6)", "tableoption(4)",
      "tableoption(12)", "tableoption(13)", "tableoption(7)", "tableoption(9)", "tableoption(10)",
      "tableoption(11)"};

  QStringList visited;
  QWidget* start = window.Find("sideways");
  QWidget* widget = start;
  do {
    if (widget->focusPolicy() != Qt::NoFocus) visited << widget->objectName();
    widget = widget->nextInFocusChain();
  } while (widget != start);
  EXPECT_EQ(visited, expected);
}

TEST(Form1Test, FixedSizeWindowWithEveryControlWhollyInsideTheClientArea) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  QWidget* clientArea = window.form.centralWidget();

  EXPECT_EQ(window.form.windowTitle(), "Brimbel");
  EXPECT_EQ(clientArea->size(), QSize(637, 332));
  EXPECT_EQ(window.form.minimumSize(), window.form.maximumSize());
  EXPECT_EQ(window.form.height(), window.form.menuBar()->height() + clientArea->height());
  const Qt::WindowFlags flags = window.form.windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

  for (QWidget* control : clientArea->findChildren<QWidget*>()) {
    const QRect inClientArea(control->mapTo(clientArea, QPoint(0, 0)), control->size());
    EXPECT_TRUE(clientArea->rect().contains(inClientArea))
        << control->objectName().toStdString() << " reaches outside the client area";
  }
}

TEST(Form1Test, MenuAndIcon) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  auto* menu = window.Find<QMenu>("mnuMath");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), "&Brimbel");
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "&Quit");
  EXPECT_EQ(window.form.windowIcon().availableSizes(), (QList<QSize>{{32, 32}, {16, 16}}));
}

}  // namespace
}  // namespace brimbel::testing
