#pragma once

#include <string>

#include "bench/FigureTable.h"

namespace brimbel::bench {

// Start-up time, memory and idle cost of the program, each beside a bare Qt window's, measured
// from outside on the X server the environment names.
void AddStartupFigures(FigureTable& table, const std::string& program,
                       const std::string& bareWindow, int startRuns, int idleRuns);

}  // namespace brimbel::bench
