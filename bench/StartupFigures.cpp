/*
 * Compares a program with a bare window by launching both in turn through one XWatcher. Short runs
 * only time the launch, while longer ones let the process settle, read its peak memory and then
 * measure CPU time and wakeups over a quiet span. Each program gathers its samples in its own
 * Runs, and the bare window's medians become the floor beside the program's figures.
 */
#include "bench/StartupFigures.h"

#include <chrono>
#include <thread>

#include "bench/ProcessFigures.h"
#include "bench/XWatcher.h"

namespace brimbel::bench {
namespace {

using namespace std::chrono_literals;

// The row labels spell out these 3 s and 10 s as text, so a change here needs the same change
// there.
constexpr auto kSettle = 3s;
constexpr auto kIdleSpan = 10s;

// The "Addition" button's middle, in pixels of the area below the menu bar, which is 332 high.
constexpr int kAdditionX = 72;
constexpr int kAdditionY = 115;
constexpr int kClientHeight = 332;

struct IdleCost {
  double cpuMs;
  double wakeups;
};

// The counters are running totals, so the cost is the difference across the sleep: 120 ms before
// and 135 ms after gives 15 ms. The process has to live through the whole span.
IdleCost MeasureIdle(pid_t pid) {
  const double cpuBefore = CpuMilliseconds(pid);
  const double wakeupsBefore = Wakeups(pid);
  std::this_thread::sleep_for(kIdleSpan);
  return {CpuMilliseconds(pid) - cpuBefore, Wakeups(pid) - wakeupsBefore};
}

// One program's samples, one entry per run. The two problem vectors stay empty for the bare
// window, which is never clicked.
struct Runs {
  std::vector<double> mapped, painted, peakKiB, startCpu, startWakeups, problemCpu, problemWakeups;
};

void MeasureStart(XWatcher& watcher, const std::string& program, Runs& runs) {
  const Launch launch = watcher.Start(program);
  runs.mapped.push_back(launch.mappedMs);
  runs.painted.push_back(launch.paintedMs);
  Stop(launch.pid);
}

// Peak memory is read before the idle span and the click, so that it covers start-up alone.
void MeasureIdle(XWatcher& watcher, const std::string& program, bool showAProblem, Runs& runs) {
  const Launch launch = watcher.Start(program);
  std::this_thread::sleep_for(kSettle);
  runs.peakKiB.push_back(PeakMemoryKiB(launch.pid));
  const IdleCost start = MeasureIdle(launch.pid);
  runs.startCpu.push_back(start.cpuMs);
  runs.startWakeups.push_back(start.wakeups);
  if (showAProblem) {
    watcher.Click(launch.window, kAdditionX, kAdditionY, kClientHeight);
    // Keeps the work of handling the click and drawing the problem out of the second idle span.
    std::this_thread::sleep_for(1s);
    const IdleCost problem = MeasureIdle(launch.pid);
    runs.problemCpu.push_back(problem.cpuMs);
    runs.problemWakeups.push_back(problem.wakeups);
  }
  Stop(launch.pid);
}

}  // namespace

// Rows are added only after every run, so an exception from a launch that shows no window leaves
// the table untouched.
void AddStartupFigures(FigureTable& table, const std::string& program,
                       const std::string& bareWindow, int startRuns, int idleRuns) {
  XWatcher watcher;
  Runs ours, bare;
  // Taking turns keeps whatever else the machine does from favouring one of the two.
  for (int run = 0; run < startRuns; ++run) {
    MeasureStart(watcher, program, ours);
    MeasureStart(watcher, bareWindow, bare);
  }
  for (int run = 0; run < idleRuns; ++run) {
    MeasureIdle(watcher, program, true, ours);
    MeasureIdle(watcher, bareWindow, false, bare);
  }

  const std::string floor = "bare Qt window";
  table.Add({"start-up to window mapped", "ms", ours.mapped, floor, Median(bare.mapped)});
  table.Add({"start-up to first paint", "ms", ours.painted, floor, Median(bare.painted)});
  table.Add({"  bare Qt window: to window mapped", "ms", bare.mapped});
  table.Add({"  bare Qt window: to first paint", "ms", bare.painted});
  table.Add({"memory: VmHWM 3 s after start", "KiB", ours.peakKiB, floor, Median(bare.peakKiB)});
  table.Add({"  bare Qt window: VmHWM 3 s after start", "KiB", bare.peakKiB});
  table.Add(
      {"idle 10 s at the start screen: CPU", "ms", ours.startCpu, floor, Median(bare.startCpu)});
  table.Add({"idle 10 s at the start screen: wakeups", "count", ours.startWakeups, floor,
             Median(bare.startWakeups)});
  table.Add({"  bare Qt window: idle 10 s: CPU", "ms", bare.startCpu});
  table.Add({"  bare Qt window: idle 10 s: wakeups", "count", bare.startWakeups});
  table.Add({"idle 10 s with a problem on show: CPU", "ms", ours.problemCpu});
  table.Add({"idle 10 s with a problem on show: wakeups", "count", ours.problemWakeups});
}

}  // namespace brimbel::bench
