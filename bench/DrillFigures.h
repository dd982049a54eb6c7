#pragma once

#include "bench/FigureTable.h"

namespace brimbel::bench {

// How fast the drill draws problems, beside the dice alone, and how fast numbers become clips.
void AddDrillFigures(FigureTable& table, int runs);

}  // namespace brimbel::bench
