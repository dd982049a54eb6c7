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

// A parent's own recordings: a clip there that plays is played instead of the shipped clip of
// the same name. It lies outside every install prefix's clip folder, so that no install, upgrade
// or removal touches it, and the program never makes it: $XDG_DATA_HOME/brimbel/my-clips (by
// default ~/.local/share/brimbel/my-clips), on Windows %APPDATA%\Brimbel\my-clips. Asked of the
// system, one file each: XdgOwnClipFolder.cpp and Win32OwnClipFolder.cpp; nothing when the system
// knows no home folder.
std::optional<std::filesystem::path> OwnClipFolder();

}  // namespace brimbel
