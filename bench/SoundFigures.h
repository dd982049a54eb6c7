#pragma once

#include <filesystem>

#include "bench/FigureTable.h"

namespace brimbel::bench {

// How a right answer turns into sound: from CheckAnswer to the sentence handed whole to the sound
// server, for the first sentence after start, for later ones and for one after the server has
// suspended its sink; and how long after its own length it is reported heard. Plays through the
// sound server the environment names; bench/sentence-latency measures where the sink plays it.
void AddSentenceFigures(FigureTable& table, const std::filesystem::path& clipFolder, int starts,
                        int sentencesPerStart);

}  // namespace brimbel::bench
