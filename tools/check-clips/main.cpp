// brimbel-check-clips [FOLDER]: reports every clip of the set in FOLDER, or by default every clip
// the program itself would play, each from a parent's own clip folder where the clip there plays,
// else from the program's clips folder; exits with 1 when any of them would be silent.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClipFit.h"
#include "ClipReport.h"
#include "speech/ClipFault.h"
#include "speech/ClipFile.h"
#include "speech/ClipFolder.h"
#include "speech/ClipNames.h"

namespace {

void PrintCount(std::size_t playing, std::size_t own) {
  std::printf("%zu of %zu clips play", playing, brimbel::kClipSet.size());
  if (own > 0) std::printf(", %zu of them your own", own);
  std::printf(".\n");
}

// What keeps every clip in a folder from being reached, in words for a parent: "<folder> cannot
// be read (permissions?)".
std::string FolderTrouble(const std::filesystem::path& folder, brimbel::ClipFault fault) {
  return folder.string() + (fault == brimbel::ClipFault::kNotAFile
                                ? std::string(" is not a folder")
                                : " " + std::string(brimbel::ClipFaultText(fault)));
}

// Whether the clips of a folder can be looked for at all: a missing folder can, each clip then
// being missing.
bool Unreachable(brimbel::ClipFault fault) {
  return fault != brimbel::ClipFault::kNone && fault != brimbel::ClipFault::kMissing;
}

// The folder given: its clips alone, as they stand.
std::size_t CheckFolder(const std::filesystem::path& folder) {
  std::printf("Clips in %s:\n", folder.string().c_str());
  const brimbel::ClipFault reach = brimbel::ClipFolderFault(folder);
  if (Unreachable(reach)) {
    std::printf("%s; no clip in it plays.\n", FolderTrouble(folder, reach).c_str());
    PrintCount(0, 0);
    return 0;
  }
  std::size_t playing = 0;
  for (std::string_view name : brimbel::kClipSet) {
    const brimbel::ClipReport report = brimbel::ReportClip(folder, name);
    std::printf("%s: %s\n", std::string(name).c_str(), report.text.c_str());
    if (report.plays()) ++playing;
  }
  PrintCount(playing, 0);
  return playing;
}

// What the program plays: an own clip wherever it plays, and a word on each that would stand out
// beside the shipped ones; the shipped clip for every other.
std::size_t CheckProgramClips(const std::filesystem::path& shipped,
                              const std::optional<std::filesystem::path>& own) {
  std::printf("Clips in %s:\n", shipped.string().c_str());
  const brimbel::ClipFault reach =
      own ? brimbel::ClipFolderFault(*own) : brimbel::ClipFault::kMissing;
  const bool ownThere = own && reach == brimbel::ClipFault::kNone;
  if (!own) {
    std::printf("Your own clips: none, as there is no home folder.\n");
  } else if (Unreachable(reach)) {
    std::printf("Your own clips: none; %s, so no clip put there is played.\n",
                FolderTrouble(*own, reach).c_str());
  } else if (!ownThere) {
    std::printf(
        "Your own clips: none; one put in %s is played instead of the shipped clip of "
        "its name.\n",
        own->string().c_str());
  } else {
    std::printf("Your own clips in %s, each played instead of the shipped clip of its name:\n",
                own->string().c_str());
  }

  std::vector<brimbel::ClipReport> shippedReports;
  brimbel::ShippedFit shippedFit;
  for (std::string_view name : brimbel::kClipSet) {
    shippedReports.push_back(brimbel::ReportClip(shipped, name));
    if (shippedReports.back().fit) shippedFit.Add(*shippedReports.back().fit);
  }

  std::size_t playing = 0;
  std::size_t ownPlaying = 0;
  for (std::size_t i = 0; i < brimbel::kClipSet.size(); ++i) {
    const std::string name(brimbel::kClipSet[i]);
    if (ownThere) {
      const brimbel::ClipReport report = brimbel::ReportClip(*own, name);
      if (report.fault != brimbel::ClipFault::kMissing) {
        std::printf("%s (own): %s\n", name.c_str(), report.text.c_str());
      }
      if (report.fit) {
        for (const std::string& warning : shippedFit.Warnings(*report.fit)) {
          std::printf("%s (own): warning: %s\n", name.c_str(), warning.c_str());
        }
      }
      if (report.plays()) {
        ++playing;
        ++ownPlaying;
        continue;
      }
    }
    std::printf("%s (shipped): %s\n", name.c_str(), shippedReports[i].text.c_str());
    if (shippedReports[i].plays()) ++playing;
  }
  PrintCount(playing, ownPlaying);
  return playing;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kAllPlay = 0;
  constexpr int kSomeSilent = 1;
  constexpr int kUsage = 2;
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr,
                 "Usage: %s [CLIPS-FOLDER]\n"
                 "Tells for each clip whether Brimbel will speak it, and why not.\n"
                 "Without a folder, checks the clips the program itself plays: your own where\n"
                 "they play, else the shipped ones.\n",
                 argv[0]);
    return kUsage;
  }
  std::size_t playing = 0;
  if (argc == 2) {
    playing = CheckFolder(argv[1]);
  } else {
    const std::optional<std::filesystem::path> shipped = brimbel::ProgramClipFolder();
    if (!shipped) {
      std::printf(
          "No clips folder: neither \"clips\" beside this program nor "
          "\"../share/brimbel/clips\" from it; every clip is silent.\n");
      return kSomeSilent;
    }
    playing = CheckProgramClips(*shipped, brimbel::OwnClipFolder());
  }
  return playing == brimbel::kClipSet.size() ? kAllPlay : kSomeSilent;
}
