#pragma once

#include <filesystem>
#include <optional>

namespace brimbel {

// The program's clip folder, found from the folder that holds the executable: "clips" beside it
// (the build tree), else "../share/brimbel/clips" (an installed program). Never the current
// directory, so starting the program elsewhere cannot make it read someone else's files.
std::optional<std::filesystem::path> FindClipFolder(const std::filesystem::path& executableDir);

}  // namespace brimbel
