#pragma once

#include <filesystem>
#include <optional>

namespace brimbel {

// The program's own files are found from the folder that holds the executable, never from the
// current directory or the environment, so starting the program elsewhere cannot make it read
// or load someone else's files.

// The clip folder: "clips" beside the executable (the build tree), else
// "../share/brimbel/clips" (an installed program, on Linux and on Windows alike).
std::optional<std::filesystem::path> FindClipFolder(const std::filesystem::path& executableDir);

// The sound module: beside the executable (the build tree), else in "../<libdir>/brimbel".
std::optional<std::filesystem::path> FindSoundModule(const std::filesystem::path& executableDir);

// The folder of the running executable, asked of the system: one file each,
// ProcExecutableDir.cpp and Win32ExecutableDir.cpp.
std::optional<std::filesystem::path> ExecutableDir();

// The clip folder of the running executable: the program and the clip checker both look here.
std::optional<std::filesystem::path> ProgramClipFolder();

}  // namespace brimbel
