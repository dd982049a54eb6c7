#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace brimbel::bench {

using Sentence = std::vector<std::string_view>;

// A 16-bit mono clip's samples; none if it cannot be read.
std::vector<std::int16_t> ClipSamples(const std::filesystem::path& file);

// Finds each clip of each sentence, in order (the first from its first word on), in what a
// sink played (16-bit mono clips played on a sink of the same format), and returns how many
// samples lie between the end of one clip and the start of the next within a sentence; -1 stands
// for a clip not found.
std::vector<long> GapsBetweenClips(const std::filesystem::path& deviceFile,
                                   const std::filesystem::path& clipFolder,
                                   const std::vector<Sentence>& sentences);

}  // namespace brimbel::bench
