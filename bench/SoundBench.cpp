// Prints what the clip player costs and how exactly it plays: device opening, decoding, first
// sample latency, samples added between clips, how late PlayClip returns, memory, and what the
// device costs open and closed between sentences. Devices are SDL's disk driver (paced like a real
// card, what it was handed lands in a file) and the dummy driver.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/DeviceOutput.h"
#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "speech/SdlClipPlayer.h"
#include "speech/Sentence.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kClips = BRIMBEL_SHIPPED_CLIPS;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::ranges::max_element(values);
}

long RssKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

void BenchPlaying() {
  const std::filesystem::path deviceFile =
      std::filesystem::temp_directory_path() / "brimbel-bench-device.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", deviceFile.c_str(), 1);
  ::unsetenv("SDL_DISKAUDIODELAY");  // paced like a real card: one period per period

  const DrillState sentences[] = {
      {13, 7, 8, 56, kMultiplication}, {13, 12, 12, 12, kDivision}, {13, 100, 99, 199, kAddition},
      {13, 17, 58, 75, kAddition},     {13, 9, 9, 0, kSubtraction},
  };
  const long rssBefore = RssKiB();
  const Clock::time_point created = Clock::now();
  auto player = std::make_unique<SdlClipPlayer>(kClips);
  const Clock::duration factoryTime = Clock::now() - created;
  player->Figures();
  const long rssDecoded = RssKiB();

  std::vector<double> firstSample, returnLate;
  std::vector<bench::Sentence> spoken;
  std::size_t clipCount = 0;
  for (const DrillState& sentence : sentences) {
    spoken.push_back(SentenceClips(sentence));
    SaySentence(sentence, *player);
    const SentenceTiming t = player->LastSentenceTiming();
    firstSample.push_back(Ms(t.firstSampleTaken - t.called));
    returnLate.push_back(Ms(t.handedOver - t.lastSampleTaken));
    clipCount += spoken.back().size();
    std::this_thread::sleep_for(300ms);  // a pause between sentences, as in the drill
  }
  const long rssPlayed = RssKiB();
  const DeviceFigures device = player->Figures();
  player.reset();

  const std::vector<long> gaps = bench::GapsBetweenClips(deviceFile, kClips, spoken);
  std::filesystem::remove(deviceFile);
  const long totalGap = std::accumulate(gaps.begin(), gaps.end(), 0L);
  const long worstGap = gaps.empty() ? 0 : *std::ranges::max_element(gaps);

  const double periodMs = 1000.0 * device.periodFrames / device.rate;
  std::printf("Playing: disk driver at real pace, %zu sentences, %zu clips\n", std::size(sentences),
              clipCount);
  std::printf("  device                       %d Hz, %d ch, period %d frames (%.1f ms)\n",
              device.rate, device.channels, device.periodFrames, periodMs);
  std::printf("  creating the player          %.3f ms (clips decode in the background)\n",
              Ms(factoryTime));
  std::printf("  decoding the 29 clips        %.2f ms\n", Ms(device.decodeTime));
  std::printf("  opening the device           %.2f ms (opened %d times for %zu sentences)\n",
              Ms(device.openTime), device.openings, std::size(sentences));
  std::printf("  first sample after the call  median %.2f ms, max %.2f ms (%zu sentences)\n",
              Median(firstSample), Max(firstSample), firstSample.size());
  std::printf("  samples added between clips  total %ld, worst %ld (%zu joins; -1 = clip lost)\n",
              totalGap, worstGap, gaps.size());
  std::printf("  end reported after last sample median %.3f ms, max %.3f ms\n", Median(returnLate),
              Max(returnLate));
  std::printf("  decoded clips in memory      %.1f KiB\n", device.decodedBytes / 1024.0);
  std::printf("  process RSS                  +%ld KiB after decoding, +%ld KiB after playing\n",
              rssDecoded - rssBefore, rssPlayed - rssBefore);
}

void BenchDecoding() {
  SDL_AudioSpec devices[2]{};
  devices[0].freq = 22050;
  devices[0].format = AUDIO_S16SYS;
  devices[0].channels = 1;
  devices[1].freq = 48000;
  devices[1].format = AUDIO_F32SYS;
  devices[1].channels = 2;
  std::printf("Decoding the whole set (read + libsndfile + convert), mean of 20 runs\n");
  for (const SDL_AudioSpec& device : devices) {
    constexpr int kRuns = 20;
    std::size_t bytes = 0;
    const Clock::time_point start = Clock::now();
    for (int run = 0; run < kRuns; ++run) {
      bytes = 0;
      for (std::string_view name : kClipSet) {
        if (auto file = ReadClipFile(kClips / name)) bytes += DecodeClip(*file, device).size();
      }
    }
    std::printf("  to %5d Hz %d ch %-7s  %.2f ms, %.0f KiB kept\n", device.freq, device.channels,
                device.format == AUDIO_S16SYS ? "int16" : "float32",
                Ms(Clock::now() - start) / kRuns, bytes / 1024.0);
  }
}

// Wakeups (context switches) and CPU time of one thread so far.
struct ThreadCost {
  double wakeups = 0;
  double cpuMs = 0;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

double StatusField(const std::string& status, const std::string& field) {
  const std::size_t at = status.find(field + ":");
  return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + field.size() + 1, nullptr);
}

// Every thread of this process but the calling one, by thread id.
std::map<std::string, ThreadCost> OtherThreadsCost() {
  const std::string self = std::to_string(::gettid());
  std::map<std::string, ThreadCost> costs;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const std::string id = task.path().filename();
    if (id == self) continue;
    const std::string status = ReadAll(task.path() / "status");
    const std::string stat = ReadAll(task.path() / "stat");
    // User and system time are the 12th and 13th fields after the command name.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skipped;
    for (int i = 0; i < 11; ++i) fields >> skipped;
    double user = 0, system = 0;
    fields >> user >> system;
    costs[id] = {StatusField(status, "voluntary_ctxt_switches") +
                     StatusField(status, "nonvoluntary_ctxt_switches"),
                 (user + system) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK))};
  }
  return costs;
}

// What the other threads cost over the span; a thread that ended in it counts what it had
// done by the start, so it adds nothing.
ThreadCost CostOver(Clock::duration span) {
  const std::map<std::string, ThreadCost> before = OtherThreadsCost();
  std::this_thread::sleep_for(span);
  ThreadCost total;
  for (const auto& [id, after] : OtherThreadsCost()) {
    const auto found = before.find(id);
    const ThreadCost start = found == before.end() ? ThreadCost{} : found->second;
    total.wakeups += after.wakeups - start.wakeups;
    total.cpuMs += after.cpuMs - start.cpuMs;
  }
  return total;
}

// Speaks a sentence and tells how long its first sample took to reach the device.
double SpeakSentence(SdlClipPlayer& player, const DrillState& sentence) {
  SaySentence(sentence, player);
  const SentenceTiming t = player.LastSentenceTiming();
  return t.played ? Ms(t.firstSampleTaken - t.called) : -1;
}

// The device is opened for a sentence and closed once the player has been idle for its idle
// delay. A sentence after idling pays for opening the device; one soon after the last shares
// its opening. While the device is open its thread wakes every period; once closed, nothing of
// the player or SDL runs.
void BenchBetweenSentences() {
  constexpr int kRuns = 3;
  const Clock::duration idleDelay = SdlClipPlayer::kDefaultIdleDelay;
  const DrillState sentence{13, 7, 8, 56, kMultiplication};
  std::printf("Between sentences: device closed after %.0f ms idle, %d runs per driver\n",
              Ms(idleDelay), kRuns);
  std::printf("  %-6s %28s %28s %24s %24s\n", "driver", "1st sample: after idling",
              "1st sample: 300 ms after", "idle 1 s, device open", "idle 3 s, device closed");
  for (const char* driver : {"disk", "dummy"}) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
    std::vector<double> afterIdle, backToBack, openWakeups, openCpu, closedWakeups, closedCpu;
    {
      SdlClipPlayer player(kClips);
      player.Figures();
      for (int run = 0; run < kRuns; ++run) {
        afterIdle.push_back(SpeakSentence(player, sentence));
        std::this_thread::sleep_for(300ms);
        backToBack.push_back(SpeakSentence(player, sentence));
        const ThreadCost open = CostOver(1s);
        openWakeups.push_back(open.wakeups);
        openCpu.push_back(open.cpuMs);
        while (player.DeviceOpen()) std::this_thread::sleep_for(100ms);
        std::this_thread::sleep_for(100ms);  // closing ends SDL's threads just after
        const ThreadCost closed = CostOver(3s);
        closedWakeups.push_back(closed.wakeups);
        closedCpu.push_back(closed.cpuMs);
      }
    }
    if (afterIdle.front() < 0) {
      std::printf("  %-6s no device\n", driver);
      continue;
    }
    std::printf(
        "  %-6s %17.2f ms median %17.2f ms median %9.0f wakeups %5.1f ms CPU"
        " %5.0f wakeups %5.1f ms CPU\n",
        driver, Median(afterIdle), Median(backToBack), Median(openWakeups), Median(openCpu),
        Median(closedWakeups), Median(closedCpu));
  }
}

}  // namespace
}  // namespace brimbel

int main() {
  // The disk driver announces itself on every open; the figures are what matters here.
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  brimbel::BenchPlaying();
  brimbel::BenchDecoding();
  brimbel::BenchBetweenSentences();
}
