#pragma once

#include "engine/DrillView.h"

namespace brimbel {

// The two ways of showing a problem. Both move only `first`, `sign`, `bottom` and `Answer`,
// switch `equalsign` and `Line1`, and give the answer box the focus; the problem stays as it is.

// Stacked as a written column sum, the answer under the rule.
void SetLayoutUpDown(DrillView& view);
// On one line: first number, sign, second number, equals sign, answer.
void SetLayoutSentence(DrillView& view);

}  // namespace brimbel
