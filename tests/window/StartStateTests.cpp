/*
 * Compares a freshly shown form with two tables of its expected start state: kControls for
 * caption, state, place and font, kAccessible for the name and role a screen reader gets. Each row
 * becomes a test with a window of its own, so rows cannot affect one another and a failure names
 * its control. A control is covered by either suite only if it has a row in that table. The plain
 * tests after them check what belongs to the window as a whole: tab order, fixed size, menu and
 * icon.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <algorithm>

#include "support/RecordingClipPlayer.h"
#include "window/Form1Fixture.h"

namespace brimbel::testing {
namespace {

struct ControlCase {
  const char* name;
  const char* caption;
  bool enabled;
  bool visible;
  // Must be off for anything that is not a button, as the test reads those as unchecked.
  bool checked;
  QRect pixels;  // inside the control's container
  // The family the form asks for, not the one the system finds for it; ResolvedFamily maps the
  // first to the second.
  const char* family;
  // Fractional, since sizes such as 8.25 and 15.75 would be lost in a whole number.
  double points;
  bool bold;

  friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

// What a screen reader is told about each control.
struct AccessibleCase {
  const char* name;
  const char* accessibleName;
  QAccessible::Role role;

  friend void PrintTo(const AccessibleCase& c, std::ostream* os) { *os << c.name; }
};

constexpr const char* kWelcome = "Welcome To Orvik's Wonderful Math Program!";
constexpr auto kLabel = QAccessible::StaticText;
constexpr auto kOption = QAccessible::RadioButton;

constexpr const char* kArial = "Arial";
constexpr const char* kTimes = "Times New Roman";
// Short names of similar width keep the three state columns of the table readable.
constexpr bool on = true;
constexpr bool off = false;

// clang-format off
const ControlCase kControls[] = {
  // name          caption           enabled, visible, checked, pixels, font, points, bold
  {"Label1",         kWelcome,         on,  on,  off, {0, 0, 209, 89},      kArial, 15.75, on},
  {"first",          "?",              on,  on,  off, {448, 0, 73, 33},     kArial, 20.25, on},
  {"bottom",         "?",              on,  on,  off, {448, 48, 73, 33},    kArial, 20.25, on},
  {"sign",           "?",              on,  on,  off, {408, 48, 25, 38},    kArial, 20.25, on},
  {"sideways",       "Number Sentence", on, on,  off, {152, 104, 177, 23},  kArial, 12,    on},
  {"UpDown",         "Up and Down",    on,  on,  on,  {152, 128, 177, 23},  kArial, 12,    on},
  {"kindomath",      "",               on,  on,  off, {0, 96, 145, 105},    kTimes, 8.25,  off},
  {"Kom(3)",         "Division",       on,  on,  off, {8, 80, 129, 23},     kArial, 12,    on},
  {"Kom(2)",         "Multiplication", on,  on,  off, {8, 56, 129, 23},     kArial, 12,    on},
  {"Kom(1)",         "Subtraction",    on,  on,  off, {8, 32, 129, 23},     kArial, 12,    on},
  {"Kom(0)",         "Addition",       on,  on,  off, {8, 8, 129, 23},      kArial, 12,    on},
  {"equalsign",      "=",              on,  off, off, {440, 24, 17, 33},    kArial, 20.25, on},
  {"Answer",         "?",              off, on,  off, {448, 112, 73, 46},   kArial, 20.25, on},
  {"Command1",       "OK!",            off, on,  off, {160, 168, 465, 153}, kArial, 72,    on},
  {"Frame1",         "",               on,  on,  off, {0, 200, 145, 129},   kTimes, 8.25,  off},
  {"tableoption(1)", "1's",            off, on,  off, {8, 8, 41, 17},       kTimes, 8.25,  off},
  {"tableoption(2)", "2's",            off, on,  off, {8, 24, 41, 17},      kTimes, 8.25,  off},
  {"tableoption(3)", "3's",            off, on,  off, {8, 40, 41, 17},      kTimes, 8.25,  off},
  {"tableoption(4)", "4's",            off, on,  off, {8, 56, 41, 17},      kTimes, 8.25,  off},
  {"tableoption(5)", "5's",            off, on,  off, {8, 72, 41, 17},      kTimes, 8.25,  off},
  {"tableoption(6)", "6's",            off, on,  off, {8, 88, 41, 17},      kTimes, 8.25,  off},
  {"tableoption(7)", "7's",            off, on,  off, {72, 8, 41, 17},      kTimes, 8.25,  off},
  {"tableoption(8)", "8's",            off, on,  off, {72, 24, 41, 17},     kTimes, 8.25,  off},
  {"tableoption(9)", "9's",            off, on,  off, {72, 40, 41, 17},     kTimes, 8.25,  off},
  {"tableoption(10)", "10's",          off, on,  off, {72, 56, 41, 17},     kTimes, 8.25,  off},
  {"tableoption(11)", "11's",          off, on,  off, {72, 72, 41, 17},     kTimes, 8.25,  off},
  {"tableoption(12)", "12's",          off, on,  off, {72, 88, 41, 17},     kTimes, 8.25,  off},
  {"tableoption(13)", "All",           off, on,  on,  {40, 104, 41, 14},    kTimes, 8.25,  off},
  {"Line1",          "",               on,  on,  off, {432, 94, 104, 5},    kTimes, 8.25,  off},
};

// name          accessible name      role
const AccessibleCase kAccessible[] = {
  {"Label1",         kWelcome,           kLabel},
  {"first",          "First number: ?",  kLabel},
  {"bottom",         "Second number: ?", kLabel},
  {"sign",           "Operation: ?",     kLabel},
  {"sideways",       "Number Sentence",  kOption},
  {"UpDown",         "Up and Down",      kOption},
  {"kindomath",      "Operation",        QAccessible::Grouping},
  {"Kom(3)",         "Division",         kOption},
  {"Kom(2)",         "Multiplication",   kOption},
  {"Kom(1)",         "Subtraction",      kOption},
  {"Kom(0)",         "Addition",         kOption},
  {"equalsign",      "=",                kLabel},
  {"Answer",         "Answer",           QAccessible::EditableText},
  {"Command1",       "OK!",              QAccessible::Button},
  {"Frame1",         "Times table",      QAccessible::Grouping},
  {"tableoption(1)", "1's",              kOption},
  {"tableoption(2)", "2's",              kOption},
  {"tableoption(3)", "3's",              kOption},
  {"tableoption(4)", "4's",              kOption},
  {"tableoption(5)", "5's",              kOption},
  {"tableoption(6)", "6's",              kOption},
  {"tableoption(7)", "7's",              kOption},
  {"tableoption(8)", "8's",              kOption},
  {"tableoption(9)", "9's",              kOption},
  {"tableoption(10)", "10's",            kOption},
  {"tableoption(11)", "11's",            kOption},
  {"tableoption(12)", "12's",            kOption},
  {"tableoption(13)", "All",             kOption},
  {"Line1",          "",                 QAccessible::Separator},
};
// clang-format on

QString CaptionOf(QWidget* widget) {
  // None of these four classes derives from another, so the order of the casts does not matter. A
  // widget of another type falls through to an empty string.
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
  return {};
}

// What the system gives for the names the window asks for: on Windows the fonts themselves (the
// tests' Wine is given them under their own names), on Debian fontconfig's metric-compatible ones.
QString ResolvedFamily(const QString& family) {
#ifdef Q_OS_WIN
  return family;
#else
  // Every family but Arial is taken for the serif one, which holds while the table uses just Arial
  // and Times New Roman. A third family needs its own case here.
  return family == "Arial" ? "Liberation Sans" : "Liberation Serif";
#endif
}

class StartStateTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(StartStateTest, ControlStartsAsDesigned) {
  const ControlCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player);
  QWidget* widget = window.Find(c.name);
  // Fatal, because the lines below dereference the widget.
  ASSERT_NE(widget, nullptr);

  EXPECT_EQ(CaptionOf(widget), c.caption);
  // isEnabled() also reports false when a container is disabled, so the table states the effect
  // and not which widget was switched off.
  EXPECT_EQ(widget->isEnabled(), c.enabled);
  // isVisible() is true only if the ancestors are shown as well, which is why the test needs a
  // window on screen.
  EXPECT_EQ(widget->isVisible(), c.visible);
  auto* button = qobject_cast<QAbstractButton*>(widget);
  // The null check gives labels, frames and the answer box a plain false to compare with the
  // table.
  EXPECT_EQ(button != nullptr && button->isChecked(), c.checked);
  // geometry() is relative to the parent widget, so Kom(0) and tableoption(1) can both start at 8,
  // 8 without overlapping.
  EXPECT_EQ(widget->geometry(), c.pixels);
  // font() gives back the requested name even if no such font exists; QFontInfo on the next line
  // tells which font is really used.
  EXPECT_EQ(widget->font().family(), c.family);
  EXPECT_EQ(QFontInfo(widget->font()).family(), ResolvedFamily(c.family));
  // pointSizeF() returns -1 for a font sized in pixels, so this also checks that the size was set
  // in points.
  EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), c.points);
  EXPECT_EQ(widget->font().bold(), c.bold);
}

std::string TestName(const char* controlName) {
  std::string name = controlName;
  // Test names may hold only letters, digits and underscores: "tableoption(13)" becomes
  // "tableoption13" and "Kom(0)" becomes "Kom0". Names must stay distinct once stripped, as
  // duplicate test names are refused.
  std::erase_if(name, [](char ch) { return !std::isalnum(ch); });
  return name;
}

INSTANTIATE_TEST_SUITE_P(Controls, StartStateTest, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return TestName(info.param.name); });

class AccessibleTest : public ::testing::TestWithParam<AccessibleCase> {};

TEST_P(AccessibleTest, ControlHasASensibleNameAndRole) {
  const AccessibleCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.Find(c.name));
  ASSERT_NE(accessible, nullptr);
  // For the number and sign labels the name joins a description to the text on show: "first" shows
  // "?" and is announced as "First number: ?". A bare "?" would not tell the three apart.
  EXPECT_EQ(accessible->text(QAccessible::Name), c.accessibleName);
  EXPECT_EQ(accessible->role(), c.role);
}

INSTANTIATE_TEST_SUITE_P(Controls, AccessibleTest, ::testing::ValuesIn(kAccessible),
                         [](const auto& info) { return TestName(info.param.name); });

TEST(Form1Test, TabVisitsTheControlsInTheDesignedOrder) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  // The table options do not follow their numbers (3, 5, 8, 6, 4, 12 and so on); this order is
  // expected as it stands, so do not sort it.
  const QStringList expected = {
      "sideways",        "UpDown",          "Kom(3)",         "Kom(2)",         "Kom(1)",
      "Kom(0)",          "Answer",          "Command1",       "tableoption(1)", "tableoption(2)",
      "tableoption(3)",  "tableoption(5)",  "tableoption(8)", "tableoption(6)", "tableoption(4)",
      "tableoption(12)", "tableoption(13)", "tableoption(7)", "tableoption(9)", "tableoption(10)",
      "tableoption(11)"};

  QStringList visited;
  QWidget* start = window.Find("sideways");
  QWidget* widget = start;
  // The focus chain is a ring, so the walk ends on coming back to its start. The test comes after
  // the body because the first widget is the start itself.
  do {
    // Walks the chain instead of pressing Tab, which would skip disabled widgets: the answer box,
    // the OK button and the table options are disabled at the start but still have their places. A
    // focusable widget without a name would show up as an empty entry and fail the comparison.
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
  // A tight fit: Frame1 starts at 200 and is 129 high, so it ends at 329 of 332.
  EXPECT_EQ(clientArea->size(), QSize(637, 332));
  // Equal minimum and maximum sizes are what makes a Qt window fixed in size.
  EXPECT_EQ(window.form.minimumSize(), window.form.maximumSize());
  // The menu bar adds to the window's height and takes nothing from the client area; a status bar
  // or a gap would break the sum.
  EXPECT_EQ(window.form.height(), window.form.menuBar()->height() + clientArea->height());
  const Qt::WindowFlags flags = window.form.windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

  for (QWidget* control : clientArea->findChildren<QWidget*>()) {
    // mapTo turns the position inside a nested container into one in the client area, which
    // geometry() would not give for the options inside a frame.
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
  // The ampersand marks the mnemonic, so Alt+B opens this menu and Q then picks Quit. The sentence
  // tests press these very keys.
  EXPECT_EQ(menu->title(), "&Brimbel");
  // Fatal, as the next line indexes the first action.
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "&Quit");
  // The icon comes once the window has been painted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.form.windowIcon().isNull(); }));
  QList<QSize> iconSizes = window.form.windowIcon().availableSizes();
  // availableSizes() promises no order, so the sizes are sorted before comparing; the icons are
  // square, so width alone is enough.
  std::ranges::sort(iconSizes, {}, &QSize::width);
  EXPECT_EQ(iconSizes,
            (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
}

}  // namespace
}  // namespace brimbel::testing
