#include "window/Form1Controls.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <span>
#include <string>
#include <vector>

#include "window/AnswerBox.h"
#include "window/Rule.h"
#include "window/Twips.h"

namespace brimbel {
namespace {

QFont ArialBold(double points) {
  QFont font("Arial");
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect geometry,
                  double points) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setFont(ArialBold(points));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

QRadioButton* MakeOption(QWidget* parent, const std::string& name, const QString& caption,
                         QRect geometry) {
  auto* option = new QRadioButton(caption, parent);
  option->setObjectName(QString::fromStdString(name));
  option->setGeometry(geometry);
  return option;
}

// When Qt picks the one button of an automatic group that Tab stops at, it takes every option
// button below the same parent widget as that group, the frames' buttons included, and Tab then
// skips the operations. Explicit groups keep the three groups apart.
void MakeGroup(QWidget* parent, std::span<QRadioButton* const> options) {
  auto* group = new QButtonGroup(parent);
  for (QRadioButton* option : options) group->addButton(option);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* accessibleName,
                     QRect geometry) {
  auto* frame = new QGroupBox(parent);
  frame->setObjectName(name);
  frame->setAccessibleName(accessibleName);
  frame->setGeometry(geometry);
  return frame;
}

struct TableOptionPlace {
  int left;
  int top;
  int height;
};

// Two columns of six, "All" centred below them, in twips inside Frame1.
constexpr std::array<TableOptionPlace, kTableCount + 1> kTableOptionPlaces = {{
    {},
    {120, 120, 255},
    {120, 360, 255},
    {120, 600, 255},
    {120, 840, 255},
    {120, 1080, 255},
    {120, 1320, 255},
    {1080, 120, 255},
    {1080, 360, 255},
    {1080, 600, 255},
    {1080, 840, 255},
    {1080, 1080, 255},
    {1080, 1320, 255},
    {600, 1560, 210},
}};

// The table buttons in the order Tab visits them.
constexpr std::array<int, kTableCount> kTableOptionTabOrder = {1,  2,  3, 5, 8,  6, 4,
                                                               12, 13, 7, 9, 10, 11};

}  // namespace

Form1Controls BuildForm1Controls(QWidget* clientArea) {
  Form1Controls c;

  c.Label1 = MakeLabel(clientArea, "Label1", "Welcome To Orvik's Wonderful Math Program!",
                       TwipsRect(0, 0, 3135, 1335), 15.75);
  c.Label1->setAlignment(Qt::AlignCenter);
  c.Label1->setWordWrap(true);

  // Made in the order the problem is read, which is the order a screen reader lists them in.
  c.first = MakeLabel(clientArea, "first", "?", TwipsRect(6720, 0, 1095, 495), 20.25);
  c.sign = MakeLabel(clientArea, "sign", "?", TwipsRect(6120, 720, 375, 570), 20.25);
  c.bottom = MakeLabel(clientArea, "bottom", "?", TwipsRect(6720, 720, 1095, 495), 20.25);

  c.sideways =
      MakeOption(clientArea, "sideways", "Number Sentence", TwipsRect(2280, 1560, 2655, 345));
  c.sideways->setFont(ArialBold(12));
  c.UpDown = MakeOption(clientArea, "UpDown", "Up and Down", TwipsRect(2280, 1920, 2655, 345));
  c.UpDown->setFont(ArialBold(12));
  c.UpDown->setChecked(true);
  MakeGroup(clientArea, std::array{c.sideways, c.UpDown});

  c.kindomath = MakeFrame(clientArea, "kindomath", "Operation", TwipsRect(0, 1440, 2175, 1575));
  const char* const kindCaptions[] = {"Addition", "Subtraction", "Multiplication", "Division"};
  for (int kind = 0; kind < 4; ++kind) {
    c.Kom[kind] = MakeOption(c.kindomath, "Kom(" + std::to_string(kind) + ")", kindCaptions[kind],
                             TwipsRect(120, 120 + 360 * kind, 1935, 345));
    c.Kom[kind]->setFont(ArialBold(12));
  }
  MakeGroup(c.kindomath, c.Kom);

  c.equalsign = MakeLabel(clientArea, "equalsign", "=", TwipsRect(6600, 360, 255, 495), 20.25);
  c.equalsign->hide();

  c.Answer = new AnswerBox("?", clientArea);
  c.Answer->setObjectName("Answer");
  c.Answer->setAccessibleName("Answer");
  c.Answer->setGeometry(TwipsRect(6720, 1680, 1095, 690));
  c.Answer->setFont(ArialBold(20.25));
  c.Answer->setAlignment(Qt::AlignCenter);
  c.Answer->setMaxLength(3);
  c.Answer->setEnabled(false);
  QPalette answerPalette = c.Answer->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    answerPalette.setColor(group, QPalette::Text, answerPalette.color(group, QPalette::ButtonText));
  }
  c.Answer->setPalette(answerPalette);
  // The problem labels label the answer box: screen readers find them from it.
  for (QLabel* label : {c.first, c.sign, c.bottom}) label->setBuddy(c.Answer);

  c.Command1 = new QPushButton("OK!", clientArea);
  c.Command1->setObjectName("Command1");
  c.Command1->setGeometry(TwipsRect(2400, 2520, 6975, 2295));
  c.Command1->setFont(ArialBold(72));
  c.Command1->setEnabled(false);
  // Enter presses it when it has the focus, as Space does.
  c.Command1->setAutoDefault(true);

  c.Frame1 = MakeFrame(clientArea, "Frame1", "Times table", TwipsRect(0, 3000, 2175, 1935));
  for (int table = 1; table <= kTableCount; ++table) {
    const TableOptionPlace& place = kTableOptionPlaces[table];
    const QString caption = table == kTableAll ? QString("All") : QString("%1's").arg(table);
    c.tableoption[table] = MakeOption(c.Frame1, "tableoption(" + std::to_string(table) + ")",
                                      caption, TwipsRect(place.left, place.top, 615, place.height));
  }
  c.tableoption[kTableAll]->setChecked(true);
  MakeGroup(c.Frame1, std::span(c.tableoption).subspan(1));

  // A rule 5 pixels thick from (6480, 1440) to (8040, 1440) twips, centred on that line.
  c.Line1 = new Rule(clientArea);
  c.Line1->setObjectName("Line1");
  c.Line1->setLineWidth(5);
  const QRect rule = TwipsRect(6480, 1440, 8040 - 6480, 0);
  c.Line1->setGeometry(rule.left(), rule.top() - 2, rule.width(), 5);

  std::vector<QWidget*> tabOrder = {c.sideways, c.UpDown, c.Kom[3], c.Kom[2],
                                    c.Kom[1],   c.Kom[0], c.Answer, c.Command1};
  for (int table : kTableOptionTabOrder) tabOrder.push_back(c.tableoption[table]);
  for (std::size_t i = 1; i < tabOrder.size(); ++i) {
    QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }
  return c;
}

}  // namespace brimbel
