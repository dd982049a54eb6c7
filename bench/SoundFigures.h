#pragma once

#include <filesystem>

#include "bench/FigureTable.h"

namespace brimbel::bench {

// How a right answer turns into sound: from CheckAnswer to the device's first sample, for the
// first sentence after start and for later ones, what lies between clips, and how long after a
// clip's last sample PlayClip returns. Plays through SDL's disk driver at a real card's pace.
void AddSentenceFigures(FigureTable& table, const std::filesystem::path& clipFolder, int starts,
                        int sentencesPerStart);

}  // namespace brimbel::bench
