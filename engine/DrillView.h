#pragma once

#include <string>
#include <string_view>

#include "engine/DrillState.h"

namespace brimbel {

// The window's controls that the drill and the layouts touch.
enum class ControlName { first, sign, bottom, Answer, Command1, tableoption, equalsign, Line1 };

// A control by name; `index` tells the thirteen table buttons apart (1-13) and is 0 otherwise.
struct Control {
  ControlName name;
  int index = 0;

  friend bool operator==(const Control&, const Control&) = default;
};

inline constexpr Control first{ControlName::first};
inline constexpr Control sign{ControlName::sign};
inline constexpr Control bottom{ControlName::bottom};
inline constexpr Control Answer{ControlName::Answer};
inline constexpr Control Command1{ControlName::Command1};
inline constexpr Control equalsign{ControlName::equalsign};
inline constexpr Control Line1{ControlName::Line1};
constexpr Control tableoption(int index) { return {ControlName::tableoption, index}; }

// The only way the drill and the layouts change the window. Positions and sizes are in twips,
// 1/1440 inch; the window decides what that means on its screen.
class DrillView {
 public:
  virtual ~DrillView() = default;

  virtual void SetCaption(Control label, std::string_view text) = 0;
  virtual void SetAnswerText(std::string_view text) = 0;
  virtual std::string GetAnswerText() const = 0;
  virtual void SetEnabled(Control control, bool enabled) = 0;
  // Start and length count characters, not bytes.
  virtual void SelectAnswerText(int start, int length) = 0;
  // Must be harmless while the answer box is disabled.
  virtual void FocusAnswer() = 0;
  virtual void MoveControl(Control control, int left, int top, int width, int height) = 0;
  virtual void SetVisible(Control control, bool visible) = 0;

  // The next two let the window tell what the captions alone don't, for instance to a screen
  // reader. A new problem is on show; called before the focus moves to the answer box.
  virtual void ProblemShown(const DrillState& problem) = 0;
  // The typed answer was wrong; called before it is selected for typing over.
  virtual void AnswerRejected() = 0;
};

}  // namespace brimbel
