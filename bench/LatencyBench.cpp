// How long after a right answer the first word is played, measured where the sound server plays
// it: bench/sentence-latency runs the pieces below against a server of its own whose pipe sink
// the recorder reads, with the player and with paplay, the floor, then reads the onsets back.
//
//   latency_bench record FIFO FRAMES READS
//   latency_bench speak MODULE CLIP_FOLDER first|next|idle COUNT TIMES [IDLE_SECONDS]
//   latency_bench floor CLIP_FOLDER COUNT TIMES
//   latency_bench header
//   latency_bench onsets FRAMES READS SERVER LOAD CASE TIMES [CASE TIMES]...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/AnsweringView.h"
#include "bench/DeviceOutput.h"
#include "bench/SinkTimeline.h"
#include "engine/Drill.h"
#include "speech/ClipNames.h"
#include "speech/ModuleClipPlayer.h"
#include "speech/Sentence.h"
#include "speech/SentenceSamples.h"

extern char** environ;

namespace brimbel::bench {
namespace {

using namespace std::chrono_literals;

// The sink's format: what a desktop's sound server mixes in, so that its blocks are as short as
// a sound card's periods (PulseAudio's pipe sink writes 4096 bytes at a time: 10.7 ms here).
constexpr int kSinkRate = 48000;
constexpr int kSinkChannels = 2;
// A word starts at its first sample above -60 dBFS; the clips' lead silence is digital zero.
constexpr float kOnsetThreshold = 0.001f;
// The drill's problems, the same for every run.
constexpr std::uint64_t kSeed = 20261214;

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

volatile std::sig_atomic_t stopRecording = 0;

// Reads the sink's pipe until the server closes it (or SIGTERM), keeping the frames and when
// each read returned. Run at real-time priority, so that a busy machine delays it little.
int Record(const char* fifo, const char* frames, const char* reads) {
  struct sigaction action {};
  action.sa_handler = [](int) { stopRecording = 1; };
  ::sigaction(SIGTERM, &action, nullptr);  // no SA_RESTART: the read returns at once
  std::FILE* framesOut = std::fopen(frames, "wb");
  std::FILE* readsOut = std::fopen(reads, "w");
  const int in = ::open(fifo, O_RDONLY);
  if (in < 0 || framesOut == nullptr || readsOut == nullptr) return 1;
  std::vector<char> buffer(1 << 16);
  std::int64_t total = 0;
  while (!stopRecording) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    const std::int64_t arrival = NowNs();
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), framesOut);
    total += got;
    std::fprintf(readsOut, "%lld %lld\n", static_cast<long long>(arrival),
                 static_cast<long long>(total));
  }
  std::fclose(framesOut);
  std::fclose(readsOut);
  return 0;
}

void WriteTimes(const char* file, const std::vector<std::int64_t>& times) {
  std::ofstream out(file);
  for (std::int64_t time : times) out << time << '\n';
}

// Answers the drill's problems right through the program's own player, made by its sound
// module, and keeps when each answer was checked:
//   first  a player made anew for each sentence, 1 s before the answer, as at the program's start
//          (each sentence is cut 1 s after the answer: only its start is measured)
//   next   one player, each answer 300 ms after the last sentence was heard
//   idle   one player, each answer IDLE_SECONDS after the last sentence was heard
int Speak(const std::filesystem::path& module, const std::filesystem::path& clips,
          const std::string& mode, int count, const char* timesFile,
          std::chrono::milliseconds idle) {
  std::unique_ptr<ModuleClipPlayer> player;
  const bool cut = mode == "first";
  AnsweringView view;
  Drill drill(
      view,
      [&](const DrillState& state, const std::function<void()>& spoken) {
        auto heard = std::make_shared<std::promise<void>>();
        std::future<void> done = heard->get_future();
        StartSentence(state, *player, {{}, [heard] { heard->set_value(); }});
        if (cut && done.wait_for(1s) == std::future_status::timeout) player->Stop();
        if (done.wait_for(15s) == std::future_status::timeout) {
          std::fprintf(stderr, "a sentence was not heard within 15 s\n");
        }
        spoken();
      },
      ProblemRandom([] { return kSeed; }));
  drill.ChooseKind(0);
  std::vector<std::int64_t> times;
  const auto answer = [&] {
    view.answer = DecimalText(drill.state().rightanswer);
    times.push_back(NowNs());
    drill.CheckAnswer();
    drill.ChooseKind(static_cast<std::int16_t>(times.size() % 4));
    // As the window does once it shows a problem.
    player->GetReady();
  };
  const auto newPlayer = [&] {
    player = std::make_unique<ModuleClipPlayer>(module, clips);
    player->StartLoading();
    player->GetReady();
    std::this_thread::sleep_for(1s);
  };
  if (cut) {
    for (int sentence = 0; sentence < count; ++sentence) {
      newPlayer();
      answer();
      player.reset();
    }
  } else {
    newPlayer();
    answer();  // the first after start, not counted here
    times.clear();
    for (int sentence = 0; sentence < count; ++sentence) {
      std::this_thread::sleep_for(mode == "idle" ? idle : std::chrono::milliseconds(300));
      answer();
    }
  }
  WriteTimes(timesFile, times);
  return 0;
}

// Plays the start of each sentence the drill makes, joined as the player joins it, with paplay: a
// process of its own that connects, plays and ends, timed from just before it is started.
int Floor(const std::filesystem::path& clips, int count, const char* timesFile) {
  AnsweringView view;
  Drill drill(
      view, [](const DrillState&, const std::function<void()>&) {},
      ProblemRandom([] { return kSeed; }));
  const std::filesystem::path raw =
      std::filesystem::temp_directory_path() / ("brimbel-floor-" + std::to_string(::getpid()));
  std::vector<std::int64_t> times;
  for (int sentence = 0; sentence < count; ++sentence) {
    drill.ChooseKind(static_cast<std::int16_t>(sentence % 4));
    std::vector<std::vector<std::int16_t>> clipSamples;
    for (std::string_view clip : SentenceClips(drill.state())) {
      clipSamples.push_back(ClipSamples(clips / clip));
    }
    const std::vector<std::span<const SentenceSample>> parts(clipSamples.begin(),
                                                             clipSamples.end());
    std::vector<SentenceSample> samples = JoinSentence(parts);
    samples.resize(std::min<std::size_t>(samples.size(), 22050));  // only its start is measured
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
    const std::string file = raw.string();
    const char* argv[] = {"paplay",       "--raw",      "--format=s16le", "--rate=22050",
                          "--channels=1", file.c_str(), nullptr};
    pid_t child = 0;
    times.push_back(NowNs());
    if (::posix_spawnp(&child, "paplay", nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
      return 1;
    }
    ::waitpid(child, nullptr, 0);
    std::this_thread::sleep_for(300ms);
  }
  std::filesystem::remove(raw);
  WriteTimes(timesFile, times);
  return 0;
}

std::vector<std::int64_t> ReadTimes(const char* file) {
  std::ifstream in(file);
  std::vector<std::int64_t> times;
  for (std::int64_t time = 0; in >> time;) times.push_back(time);
  return times;
}

int Header() {
  std::printf("| %-10s | %-16s | %-24s | %11s | %10s | %10s |\n", "server", "load", "sentence",
              "heard", "median ms", "max ms");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(12, '-').c_str(), std::string(18, '-').c_str(),
              std::string(26, '-').c_str(), std::string(13, '-').c_str(),
              std::string(12, '-').c_str(), std::string(12, '-').c_str());
  return 0;
}

// One row for each kind of sentence: from each answer to its first word in the recording.
int Onsets(const char* frames, const char* reads, const char* server, const char* load, int pairs,
           char* cases[]) {
  const SinkTimeline recording(frames, reads, kSinkRate, kSinkChannels);
  const auto row = [&](const char* what, const std::string& count, std::vector<double> values) {
    std::ranges::sort(values);
    if (values.empty()) {
      std::printf("| %-10s | %-16s | %-24s | %11s | %10s | %10s |\n", server, load, what,
                  count.c_str(), "-", "-");
      return;
    }
    std::printf("| %-10s | %-16s | %-24s | %11s | %10.1f | %10.1f |\n", server, load, what,
                count.c_str(), values[values.size() / 2], values.back());
  };
  for (int i = 0; i < pairs; ++i) {
    const std::vector<std::int64_t> times = ReadTimes(cases[2 * i + 1]);
    std::vector<double> latencies;
    for (std::int64_t answered : times) {
      if (const auto onset = recording.OnsetAfter(answered, kOnsetThreshold)) {
        latencies.push_back(static_cast<double>(*onset - answered) / 1e6);
      }
    }
    row(cases[2 * i], std::to_string(latencies.size()) + "/" + std::to_string(times.size()),
        latencies);
  }
  const std::vector<double> late = recording.ReadLateness();
  row("(reads late by)", std::to_string(late.size()) + " reads", late);
  return 0;
}

}  // namespace
}  // namespace brimbel::bench

int main(int argc, char* argv[]) {
  using namespace brimbel::bench;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "record" && argc == 5) return Record(argv[2], argv[3], argv[4]);
  if (command == "speak" && (argc == 7 || argc == 8)) {
    const auto idle = std::chrono::milliseconds(argc == 8 ? std::atoi(argv[7]) * 1000 : 0);
    return Speak(argv[2], argv[3], argv[4], std::atoi(argv[5]), argv[6], idle);
  }
  if (command == "floor" && argc == 5) return Floor(argv[2], std::atoi(argv[3]), argv[4]);
  if (command == "header") return Header();
  if (command == "onsets" && argc >= 8 && argc % 2 == 0) {
    return Onsets(argv[2], argv[3], argv[4], argv[5], (argc - 6) / 2, argv + 6);
  }
  std::fprintf(stderr,
               "usage: %s record FIFO FRAMES READS\n"
               "       %s speak MODULE CLIP_FOLDER first|next|idle COUNT TIMES [IDLE_SECONDS]\n"
               "       %s floor CLIP_FOLDER COUNT TIMES\n"
               "       %s header\n"
               "       %s onsets FRAMES READS SERVER LOAD CASE TIMES [CASE TIMES]...\n",
               argv[0], argv[0], argv[0], argv[0], argv[0]);
  return 2;
}
