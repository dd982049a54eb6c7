// Prints what the clip player costs: decoding, handing a sentence over, reporting it heard,
// memory, and what its threads cost between sentences. Runs against the sound server the
// environment names (make bench starts a private one).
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

#include "bench/ProcessFigures.h"
#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "speech/Sentence.h"
#include "speech/SentenceSamples.h"
#include "speech/SoundClipPlayer.h"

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
  const DrillState sentences[] = {
      {13, 7, 8, 56, kMultiplication}, {13, 12, 12, 12, kDivision}, {13, 100, 99, 199, kAddition},
      {13, 17, 58, 75, kAddition},     {13, 9, 9, 0, kSubtraction},
  };
  const long rssBefore = RssKiB();
  const Clock::time_point created = Clock::now();
  auto player = std::make_unique<SoundClipPlayer>(kClips);
  const Clock::duration factoryTime = Clock::now() - created;
  const Clock::duration decodeTime = player->DecodeTime();
  const long rssDecoded = RssKiB();
  // Each sentence's problem is on show before it is answered, as in the window.
  player->GetReady();

  std::vector<double> handedOver, heardLate;
  int heard = 0;
  for (const DrillState& sentence : sentences) {
    SaySentence(sentence, *player);
    const SentenceTiming t = player->LastSentenceTiming();
    handedOver.push_back(Ms(t.handedOver - t.called));
    const double length = 1000.0 * static_cast<double>(t.frames) / kSentenceRate;
    heardLate.push_back(Ms(t.heard - t.called) - length);
    heard += t.outcome == PlayOutcome::kHeard;
    player->GetReady();
    std::this_thread::sleep_for(300ms);  // a pause between sentences, as in the drill
  }
  const long rssPlayed = RssKiB();
  player.reset();

  std::printf("Playing: %zu sentences through the sound server (%d heard)\n", std::size(sentences),
              heard);
  std::printf("  creating the player          %.3f ms (clips decode in the background)\n",
              Ms(factoryTime));
  std::printf("  decoding the 29 clips        %.2f ms\n", Ms(decodeTime));
  std::printf("  handed over after the call   median %.2f ms, max %.2f ms\n", Median(handedOver),
              Max(handedOver));
  std::printf("  heard, past its own length   median %.2f ms, max %.2f ms\n", Median(heardLate),
              Max(heardLate));
  std::printf("  process RSS                  +%ld KiB after decoding, +%ld KiB after playing\n",
              rssDecoded - rssBefore, rssPlayed - rssBefore);
}

void BenchDecoding() {
  std::printf("Decoding the whole set (read + libsndfile + convert), mean of 20 runs\n");
  constexpr int kRuns = 20;
  std::size_t samples = 0;
  const Clock::time_point start = Clock::now();
  for (int run = 0; run < kRuns; ++run) {
    samples = 0;
    for (std::string_view name : kClipSet) {
      if (auto file = ReadClipFile(kClips / name)) samples += DecodeClip(*file).size();
    }
  }
  std::printf("  to %d Hz mono int16       %.2f ms, %.0f KiB kept\n", kSentenceRate,
              Ms(Clock::now() - start) / kRuns, samples * sizeof(SentenceSample) / 1024.0);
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

// The sound server's processes, as tests/support/with-sound-server names them.
std::vector<pid_t> ServerProcesses() {
  const char* named = std::getenv("SOUND_SERVER_PIDS");
  std::istringstream pids(named != nullptr ? named : "");
  std::vector<pid_t> processes;
  for (pid_t pid = 0; pids >> pid;) processes.push_back(pid);
  return processes;
}

ThreadCost ServerCostOver(const std::vector<pid_t>& server, Clock::duration span) {
  ThreadCost before;
  for (const pid_t pid : server) {
    before.wakeups += bench::Wakeups(pid);
    before.cpuMs += bench::CpuMilliseconds(pid);
  }
  std::this_thread::sleep_for(span);
  ThreadCost over;
  for (const pid_t pid : server) {
    over.wakeups += bench::Wakeups(pid);
    over.cpuMs += bench::CpuMilliseconds(pid);
  }
  return {over.wakeups - before.wakeups, over.cpuMs - before.cpuMs};
}

// What the server costs while the player waits with the next sentence's stream, once the
// server's own idle timeout (5 s) is past, beside what it costs with no client at all.
void BenchServerWhileWaiting(std::unique_ptr<SoundClipPlayer>& player) {
  const std::vector<pid_t> server = ServerProcesses();
  if (server.empty()) return;
  std::this_thread::sleep_for(5s);
  const ThreadCost waiting = ServerCostOver(server, 3s);
  player.reset();
  std::this_thread::sleep_for(8s);
  const ThreadCost alone = ServerCostOver(server, 3s);
  std::printf(
      "  the server, 3 s: player waiting %.0f wakeups, %.1f ms CPU; no client %.0f "
      "wakeups, %.1f ms CPU\n",
      waiting.wakeups, waiting.cpuMs, alone.wakeups, alone.cpuMs);
}

// While the player waits between sentences, what its threads and libpulse's cost: just after a
// sentence, and once the server has had time to suspend its sink.
void BenchBetweenSentences() {
  constexpr int kRuns = 3;
  const DrillState sentence{13, 7, 8, 56, kMultiplication};
  std::printf("Between sentences: the player's and libpulse's threads, %d runs\n", kRuns);
  std::vector<double> soonWakeups, soonCpu, laterWakeups, laterCpu;
  auto player = std::make_unique<SoundClipPlayer>(kClips);
  player->DecodeTime();
  for (int run = 0; run < kRuns; ++run) {
    SaySentence(sentence, *player);
    // The next problem is on show, as in the window.
    player->GetReady();
    const ThreadCost soon = CostOver(1s);
    soonWakeups.push_back(soon.wakeups);
    soonCpu.push_back(soon.cpuMs);
    std::this_thread::sleep_for(5s);
    const ThreadCost later = CostOver(3s);
    laterWakeups.push_back(later.wakeups);
    laterCpu.push_back(later.cpuMs);
  }
  std::printf("  the 1 s after a sentence     median %.0f wakeups, %.1f ms CPU\n",
              Median(soonWakeups), Median(soonCpu));
  std::printf("  3 s, 6 s after a sentence    median %.0f wakeups, %.1f ms CPU\n",
              Median(laterWakeups), Median(laterCpu));
  BenchServerWhileWaiting(player);
}

}  // namespace
}  // namespace brimbel

int main() {
  brimbel::BenchPlaying();
  brimbel::BenchDecoding();
  brimbel::BenchBetweenSentences();
}
