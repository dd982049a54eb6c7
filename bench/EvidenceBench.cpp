// Prints the program's figures as one table: start-up, memory and idle cost beside a bare Qt
// window, the spoken sentence from a right answer to the device, and the drill's own speed; with
// "quick", start-up, memory and idle cost alone, from fewer runs, in about a minute.
// Needs an X server with the DAMAGE extension (run it under xvfb-run without a desktop).
#include <cstdio>
#include <exception>
#include <string_view>

#include "bench/DrillFigures.h"
#include "bench/SoundFigures.h"
#include "bench/StartupFigures.h"

int main(int argc, char* argv[]) {
  const bool quick = argc == 5 && std::string_view(argv[4]) == "quick";
  if (argc != 4 && !quick) {
    std::fprintf(stderr, "usage: %s PROGRAM BARE_WINDOW CLIP_FOLDER [quick]\n", argv[0]);
    return 2;
  }
  try {
    brimbel::bench::FigureTable table;
    if (quick) {
      brimbel::bench::AddStartupFigures(table, argv[1], argv[2], 5, 1);
    } else {
      brimbel::bench::AddStartupFigures(table, argv[1], argv[2], 15, 3);
      brimbel::bench::AddSentenceFigures(table, argv[3], 3, 4);
      brimbel::bench::AddDrillFigures(table, 7);
    }
    table.Print();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
