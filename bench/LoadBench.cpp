// Speaks sentences through the player, and looks for them, sample for sample, in what the sound
// server played. bench/stutter-under-load runs it on PulseAudio and on PipeWire, with and without
// two busy processes, beside paplay playing the same sentences, which is the floor.
//
//   load_bench speak SOUND_MODULE CLIP_FOLDER SENTENCES LIST_FILE
//   load_bench count CLIP_FOLDER LIST_FILE NAME RECORDING [NAME RECORDING]...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/AnsweringView.h"
#include "bench/DeviceOutput.h"
#include "engine/Drill.h"
#include "speech/ClipNames.h"
#include "speech/ModuleClipPlayer.h"
#include "speech/Sentence.h"

namespace brimbel::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kPause = 500ms;

// Speaks one sentence of every kind in turn, from a fixed seed, through the program's player made
// by its sound module, and writes each one's clips.
int Speak(const std::filesystem::path& soundModule, const std::filesystem::path& clipFolder,
          int sentences, const std::filesystem::path& list) {
  std::ofstream out(list);
  ModuleClipPlayer player(soundModule, clipFolder);
  AnsweringView view;
  Drill drill(
      view, [](const DrillState&, const std::function<void()>&) {},
      ProblemRandom([] { return std::uint64_t{20261214}; }));
  for (int sentence = 0; sentence < sentences; ++sentence) {
    drill.ChooseKind(static_cast<std::int16_t>(sentence % 4));
    player.GetReady();
    const std::vector<std::string_view> clips = SentenceClips(drill.state());
    for (std::string_view clip : clips) out << clip << '\t';
    out << '\n';
    player.PlaySentenceAndWait(clips);
    std::this_thread::sleep_for(kPause);
  }
  return 0;
}

std::vector<std::vector<std::string>> ReadList(const std::filesystem::path& list) {
  std::vector<std::vector<std::string>> sentences;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string>& words = sentences.emplace_back();
    for (std::size_t start = 0, tab; (tab = line.find('\t', start)) != std::string::npos;
         start = tab + 1) {
      words.push_back(line.substr(start, tab - start));
    }
  }
  return sentences;
}

// Finds every clip of every sentence, sample for sample, in each recording: a dropout inside a
// clip loses the clip, one between clips adds samples between them.
int Count(const std::filesystem::path& clipFolder, const std::filesystem::path& list,
          int recordings, char* namedFiles[]) {
  const std::vector<std::vector<std::string>> words = ReadList(list);
  std::vector<Sentence> sentences;
  for (const std::vector<std::string>& sentence : words) {
    sentences.emplace_back(sentence.begin(), sentence.end());
  }
  std::printf("| %-40s | %9s | %9s | %11s | %13s |\n", "recording", "sentences", "joins",
              "clips lost", "samples added");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(42, '-').c_str(), std::string(11, '-').c_str(),
              std::string(11, '-').c_str(), std::string(13, '-').c_str(),
              std::string(15, '-').c_str());
  for (int i = 0; i < recordings; ++i) {
    long lost = 0, added = 0, joins = 0;
    for (long gap : GapsBetweenClips(namedFiles[2 * i + 1], clipFolder, sentences)) {
      if (gap < 0) {
        ++lost;
      } else {
        ++joins;
        added += gap;
      }
    }
    std::printf("| %-40s | %9zu | %9ld | %11ld | %13ld |\n", namedFiles[2 * i], sentences.size(),
                joins, lost, added);
  }
  return 0;
}

}  // namespace
}  // namespace brimbel::bench

int main(int argc, char* argv[]) {
  if (argc == 6 && std::strcmp(argv[1], "speak") == 0) {
    return brimbel::bench::Speak(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
  }
  if (argc >= 6 && argc % 2 == 0 && std::strcmp(argv[1], "count") == 0) {
    return brimbel::bench::Count(argv[2], argv[3], (argc - 4) / 2, argv + 4);
  }
  std::fprintf(stderr,
               "usage: %s speak SOUND_MODULE CLIP_FOLDER SENTENCES LIST_FILE\n"
               "       %s count CLIP_FOLDER LIST_FILE NAME RECORDING [NAME RECORDING]...\n",
               argv[0], argv[0]);
  return 2;
}
