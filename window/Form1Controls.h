#pragma once

#include <array>

#include "engine/DrillState.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace brimbel {

class AnswerBox;

// The controls of the drill window, each named as in the window's design; arrays are indexed
// by the value their buttons stand for (`tableoption` from 1, its slot 0 unused).
struct Form1Controls {
  QLabel* Label1 = nullptr;
  QLabel* first = nullptr;
  QLabel* bottom = nullptr;
  QLabel* sign = nullptr;
  QRadioButton* sideways = nullptr;
  QRadioButton* UpDown = nullptr;
  QGroupBox* kindomath = nullptr;
  std::array<QRadioButton*, 4> Kom{};
  QLabel* equalsign = nullptr;
  AnswerBox* Answer = nullptr;
  QPushButton* Command1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, kTableCount + 1> tableoption{};
  QFrame* Line1 = nullptr;
};

// Builds every control in its start state, in the vertical layout, inside the client area, and
// sets the keyboard's tab order. Wiring events to actions is left to the window.
Form1Controls BuildForm1Controls(QWidget* clientArea);

}  // namespace brimbel
