#pragma once

#include <string>

#include "engine/DrillState.h"

namespace brimbel {

// The problem as the spoken sentence puts it, up to its answer, with the numbers in digits:
// "57 minus 54", "144 divided by 12". The operator is the word its clip says, so what is read
// and what is heard never differ. Empty for an unknown kind.
std::string ProblemWords(const DrillState& state);

}  // namespace brimbel
