/*
 * Positions the problem's controls through the view, in twips.
 */
#include "window/Layouts.h"

namespace brimbel {

void SetLayoutUpDown(DrillView& view) {
  // `first`, `bottom` and `Answer` share one left and width, so their edges line up.
  view.MoveControl(first, 6720, 0, 1095, 495);
  view.MoveControl(sign, 6120, 720, 375, 570);
  view.MoveControl(bottom, 6720, 720, 1095, 495);
  view.MoveControl(Answer, 6720, 1680, 1095, 495);
  view.SetVisible(equalsign, false);
  view.SetVisible(Line1, true);
  view.FocusAnswer();
}

void SetLayoutSentence(DrillView& view) {
  view.MoveControl(first, 4200, 360, 855, 495);
  view.MoveControl(sign, 5160, 360, 375, 495);
  view.MoveControl(bottom, 5640, 360, 855, 495);
  // `bottom` ends at 5640 + 855 = 6495, leaving 465 twips for `equalsign`.
  view.MoveControl(Answer, 6960, 360, 1095, 495);
  view.SetVisible(equalsign, true);
  view.SetVisible(Line1, false);
  view.FocusAnswer();
}

}  // namespace brimbel
