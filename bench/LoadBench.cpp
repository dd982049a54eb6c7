// Speaks sentences through the player on SDL's PulseAudio driver, and counts the silence inside
// the sentences recorded from the sound server. bench/stutter-under-load runs it twice, with
// and without two busy processes, beside paplay playing the same sentences, which is the floor:
// silence that paplay's recording has too is the clips' own.
//
//   load_bench speak CLIP_FOLDER SENTENCES LIST_FILE
//   load_bench count PLAYER_IDLE PLAYER_LOADED PAPLAY_IDLE PAPLAY_LOADED
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/AnsweringView.h"
#include "bench/FigureTable.h"
#include "engine/Drill.h"
#include "speech/ClipNames.h"
#include "speech/SdlClipPlayer.h"
#include "speech/Sentence.h"

namespace brimbel::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 22050;
// Silence this long ends a sentence; the pause between two is longer.
constexpr std::size_t kSentenceBreak = kRate / 4;
constexpr auto kPause = 500ms;

// Speaks one sentence of every kind in turn, from a fixed seed, and writes each one's clips.
int Speak(const std::filesystem::path& clipFolder, int sentences, const std::filesystem::path& list) {
  std::ofstream out(list);
  SdlClipPlayer player(clipFolder);
  player.Figures();
  AnsweringView view;
  Drill drill(view, [](const DrillState&, const std::function<void()>&) {},
              ProblemRandom([] { return std::uint64_t{20261214}; }));
  for (int sentence = 0; sentence < sentences; ++sentence) {
    drill.ChooseKind(static_cast<std::int16_t>(sentence % 4));
    const std::vector<std::string_view> clips = SentenceClips(drill.state());
    for (std::string_view clip : clips) out << clip << '\t';
    out << '\n';
    player.PlaySentenceAndWait(clips);
    if (!player.LastSentenceTiming().played) std::fprintf(stderr, "sentence %d not played\n", sentence);
    std::this_thread::sleep_for(kPause);
  }
  return 0;
}

struct Sentence {
  double zeroRuns = 0;
  double silentMs = 0;
};

// Each sentence in a recording, with the runs of zero samples inside it.
std::vector<Sentence> Sentences(const std::filesystem::path& recording) {
  std::ifstream in(recording, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);

  std::vector<Sentence> sentences;
  bool inSentence = false;
  std::size_t zeros = 0;
  Sentence current;
  for (std::int16_t sample : samples) {
    if (sample == 0) {
      ++zeros;
      if (inSentence && zeros == kSentenceBreak) {
        sentences.push_back(current);
        inSentence = false;
      }
      continue;
    }
    if (inSentence && zeros > 0) {
      ++current.zeroRuns;
      current.silentMs += 1000.0 * static_cast<double>(zeros) / kRate;
    }
    if (!inSentence) current = {};
    inSentence = true;
    zeros = 0;
  }
  if (inSentence) sentences.push_back(current);
  return sentences;
}

int Count(char* recordings[]) {
  const char* names[] = {"no load", "2 busy processes"};
  FigureTable table;
  for (int load = 0; load < 2; ++load) {
    const std::vector<Sentence> player = Sentences(recordings[load]);
    const std::vector<Sentence> floor = Sentences(recordings[2 + load]);
    std::vector<double> playerRuns, playerMs, floorRuns, floorMs, extraMs;
    for (const Sentence& s : player) {
      playerRuns.push_back(s.zeroRuns);
      playerMs.push_back(s.silentMs);
    }
    for (const Sentence& s : floor) {
      floorRuns.push_back(s.zeroRuns);
      floorMs.push_back(s.silentMs);
    }
    int worse = 0;
    for (std::size_t i = 0; i < player.size() && i < floor.size(); ++i) {
      extraMs.push_back(player[i].silentMs - floor[i].silentMs);
      worse += player[i].zeroRuns > floor[i].zeroRuns;
    }
    const std::string name = names[load];
    table.Add({"player, " + name + ": zero runs in a sentence", "count", playerRuns, "paplay",
               Median(floorRuns)});
    table.Add({"player, " + name + ": silent ms in a sentence", "ms", playerMs, "paplay",
               Median(floorMs)});
    table.Add({"  paplay, " + name + ": zero runs in a sentence", "count", floorRuns});
    table.Add({"  paplay, " + name + ": silent ms in a sentence", "ms", floorMs});
    table.Add({"player, " + name + ": silent ms beyond paplay's", "ms", extraMs});
    std::printf("%s: %zu sentences from the player, %zu from paplay; %d with more zero runs than "
                "paplay's\n",
                name.c_str(), player.size(), floor.size(), worse);
  }
  table.Print();
  return 0;
}

}  // namespace
}  // namespace brimbel::bench

int main(int argc, char* argv[]) {
  if (argc == 5 && std::strcmp(argv[1], "speak") == 0) {
    return brimbel::bench::Speak(argv[2], std::atoi(argv[3]), argv[4]);
  }
  if (argc == 6 && std::strcmp(argv[1], "count") == 0) return brimbel::bench::Count(argv + 2);
  std::fprintf(stderr, "usage: %s speak CLIP_FOLDER SENTENCES LIST_FILE\n"
                       "       %s count PLAYER_IDLE PLAYER_LOADED PAPLAY_IDLE PAPLAY_LOADED\n",
               argv[0], argv[0]);
  return 2;
}
