#pragma once

#include <filesystem>
#include <optional>

namespace brimbel {

// The clip folder of the running executable, found by FindClipFolder from the folder that holds
// it; the program and the clip checker both look here.
std::optional<std::filesystem::path> ProgramClipFolder();

}  // namespace brimbel
