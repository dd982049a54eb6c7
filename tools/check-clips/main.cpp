// brimbel-check-clips [FOLDER]: reports every clip of the set in FOLDER, by default the clips
// folder the program itself would use, and exits with 1 when any of them would be silent.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ClipReport.h"
#include "speech/ClipFolder.h"
#include "speech/ClipNames.h"

int main(int argc, char** argv) {
  constexpr int kAllPlay = 0;
  constexpr int kSomeSilent = 1;
  constexpr int kUsage = 2;
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr,
                 "Usage: %s [CLIPS-FOLDER]\n"
                 "Tells for each clip whether Brimbel will speak it, and why not.\n"
                 "Without a folder, checks the clips the program itself uses.\n",
                 argv[0]);
    return kUsage;
  }
  const std::optional<std::filesystem::path> folder =
      argc == 2 ? std::filesystem::path(argv[1]) : brimbel::ProgramClipFolder();
  if (!folder) {
    std::printf(
        "No clips folder: neither \"clips\" beside this program nor "
        "\"../share/brimbel/clips\" from it; every clip is silent.\n");
    return kSomeSilent;
  }

  std::printf("Clips in %s:\n", folder->string().c_str());
  std::size_t playing = 0;
  for (std::string_view name : brimbel::kClipSet) {
    const brimbel::ClipReport report = brimbel::ReportClip(*folder, name);
    std::printf("%s\n", report.line.c_str());
    if (report.plays) ++playing;
  }
  std::printf("%zu of %zu clips play.\n", playing, brimbel::kClipSet.size());
  return playing == brimbel::kClipSet.size() ? kAllPlay : kSomeSilent;
}
