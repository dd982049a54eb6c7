/*
 * Stands in for the drill's window in tests. Calls that change the view are written to one log as
 * text, and captions, enabled and visible flags, answer text and selection are also kept as
 * current state. A test can thus check either the order of calls or the end result.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/DrillView.h"

namespace brimbel::testing {

// Keeps what a window would show, and a log of the calls in the order they came.
class FakeDrillView : public DrillView {
 public:
  void SetCaption(Control label, std::string_view text) override {
    captions[Key(label)] = std::string(text);
    Log("SetCaption " + Name(label) + " " + std::string(text));
  }
  // New text also drops the selection, so a selection must be set after the text to last.
  void SetAnswerText(std::string_view text) override {
    answerText = std::string(text);
    selection = {0, 0};
    Log("SetAnswerText " + answerText);
  }
  std::string GetAnswerText() const override { return answerText; }
  void SetEnabled(Control control, bool enabled) override {
    // The parameter hides the map of the same name, hence this->.
    this->enabled[Key(control)] = enabled;
    Log("SetEnabled " + Name(control) + (enabled ? " on" : " off"));
  }
  void SelectAnswerText(int start, int length) override {
    selection = {start, length};
    Log("SelectAnswerText " + std::to_string(start) + " " + std::to_string(length));
  }
  void FocusAnswer() override { Log("FocusAnswer"); }
  // Positions go to the log only; no current position is kept.
  void MoveControl(Control control, int left, int top, int width, int height) override {
    Log("MoveControl " + Name(control) + " " + std::to_string(left) + " " + std::to_string(top) +
        " " + std::to_string(width) + " " + std::to_string(height));
  }
  void SetVisible(Control control, bool visible) override {
    this->visible[Key(control)] = visible;
    Log("SetVisible " + Name(control) + (visible ? " on" : " off"));
  }

  void ProblemShown(const DrillState& problem) override { Log(ProblemShownCall(problem)); }
  void AnswerRejected() override { Log("AnswerRejected"); }

  // A question mark tells a caption never set from one set to empty text.
  std::string Caption(Control label) const { return Lookup(captions, label, std::string("?")); }
  bool Enabled(Control control) const { return Lookup(enabled, control, false); }
  // A control counts as visible until it is hidden, but as disabled until it is enabled.
  bool Visible(Control control) const { return Lookup(visible, control, true); }

  // How the log writes the call that shows this problem.
  static std::string ProblemShownCall(const DrillState& problem) {
    // Shared with ProblemShown, so a test can build the expected log entry from a state without
    // repeating the wording.
    return "ProblemShown " + DecimalText(ShownFirstNumber(problem)) + " " +
           std::string(SignGlyph(problem.mathkind)) + " " + DecimalText(problem.bottomnumber);
  }

  static std::string Name(Control control) {
    // Indexed by the value of ControlName, so the order here must match the enum's.
    static const char* const names[] = {"first",    "sign",        "bottom",    "Answer",
                                        "Command1", "tableoption", "equalsign", "Line1"};
    std::string name = names[static_cast<int>(control.name)];
    // Only this control is logged with its index, for example tableoption(3).
    if (control.name == ControlName::tableoption) name += "(" + std::to_string(control.index) + ")";
    return name;
  }

  // Writing to this directly sets the answer without a log entry or a change of selection.
  std::string answerText;
  std::pair<int, int> selection{0, 0};
  std::vector<std::string> calls;

 private:
  using ControlKey = std::pair<ControlName, int>;
  // The index is part of the key, so controls that share a name keep separate state.
  static ControlKey Key(Control control) { return {control.name, control.index}; }

  template <typename Value>
  static Value Lookup(const std::map<ControlKey, Value>& map, Control control, Value fallback) {
    // Uses find because the map is const and a query must not add an entry.
    const auto found = map.find(Key(control));
    return found == map.end() ? fallback : found->second;
  }

  void Log(std::string call) { calls.push_back(std::move(call)); }

  std::map<ControlKey, std::string> captions;
  std::map<ControlKey, bool> enabled;
  std::map<ControlKey, bool> visible;
};

}  // namespace brimbel::testing
