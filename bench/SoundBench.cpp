// Prints what the clip player costs and how exactly it plays: device opening, decoding, first
// sample latency, samples added between clips, how late PlayClip returns, memory and idle CPU.
// Devices are SDL's disk driver (paced like a real card, what it was handed lands in a file)
// and the dummy driver.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "bench/DeviceOutput.h"
#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "speech/OpenClipPlayer.h"
#include "speech/SdlClipPlayer.h"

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

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
  const DeviceFigures device = player->Figures();
  const long rssOpen = RssKiB();

  std::vector<double> firstSample, returnLate;
  std::vector<bench::Sentence> spoken;
  std::size_t clipCount = 0;
  for (const DrillState& sentence : sentences) {
    spoken.push_back(SentenceClips(sentence));
    bool firstClip = true;
    for (std::string_view clip : spoken.back()) {
      player->PlayClip(clip);
      const ClipTiming t = player->LastClipTiming();
      if (firstClip) firstSample.push_back(Ms(t.firstSampleTaken - t.called));
      returnLate.push_back(Ms(t.returned - t.lastSampleTaken));
      ++clipCount;
      firstClip = false;
    }
    std::this_thread::sleep_for(300ms);  // a pause between sentences, as in the drill
  }
  const long rssPlayed = RssKiB();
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
  std::printf("  creating the player          %.3f ms (device opens in the background)\n",
              Ms(factoryTime));
  std::printf("  opening the device           %.2f ms\n", Ms(device.openTime));
  std::printf("  decoding the 29 clips        %.2f ms\n", Ms(device.decodeTime));
  std::printf("  first sample after the call  median %.2f ms, max %.2f ms (%zu sentences)\n",
              Median(firstSample), Max(firstSample), firstSample.size());
  std::printf("  samples added between clips  total %ld, worst %ld (%zu joins; -1 = clip lost)\n",
              totalGap, worstGap, gaps.size());
  std::printf("  return after last sample     median %.3f ms, max %.3f ms\n", Median(returnLate),
              Max(returnLate));
  std::printf("  decoded clips in memory      %.1f KiB\n", device.decodedBytes / 1024.0);
  std::printf("  process RSS                  +%ld KiB after opening, +%ld KiB after playing\n",
              rssOpen - rssBefore, rssPlayed - rssBefore);
}

void BenchDecoding() {
  SDL_AudioSpec devices[2]{};
  devices[0].freq = 22050;
  devices[0].format = AUDIO_S16SYS;
  devices[0].channels = 1;
  devices[1].freq = 48000;
  devices[1].format = AUDIO_F32SYS;
  devices[1].channels = 2;
  UseStrictWavReading();
  std::printf("Decoding the whole set (read + SDL_LoadWAV + convert), mean of 20 runs\n");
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

// The two ways to hold the device between sentences. Kept open: the device thread runs on,
// costing idle CPU; first sample within a period. Closed after each sentence: no idle cost,
// but every sentence pays for opening the device before its first sample.
void BenchDeviceStrategies() {
  std::printf("Between sentences, per driver\n");
  std::printf("  %-8s %22s %26s\n", "driver", "kept open: idle CPU", "reopened: open + 1st fill");
  for (const char* driver : {"disk", "dummy"}) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ::unsetenv("SDL_DISKAUDIODELAY");

    double idlePercent = -1;
    {
      SdlClipPlayer player(kClips);
      if (player.Figures().open) {
        std::this_thread::sleep_for(200ms);
        const double cpuStart = CpuSeconds();
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(3s);
        idlePercent = 100 * (CpuSeconds() - cpuStart) /
                      std::chrono::duration<double>(Clock::now() - start).count();
      }
    }

    std::vector<double> reopen;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      for (int run = 0; run < 10; ++run) {
        struct FirstFill {
          std::mutex mutex;
          std::condition_variable filled;
          bool done = false;
        } state;
        SDL_AudioSpec wanted{};
        wanted.freq = 22050;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 512;
        wanted.userdata = &state;
        wanted.callback = [](void* user, Uint8* out, int length) {
          auto* s = static_cast<FirstFill*>(user);
          std::memset(out, 0, static_cast<std::size_t>(length));
          std::lock_guard lock(s->mutex);
          s->done = true;
          s->filled.notify_all();
        };
        const Clock::time_point start = Clock::now();
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (id == 0) break;
        SDL_PauseAudioDevice(id, 0);
        {
          std::unique_lock lock(state.mutex);
          state.filled.wait_for(lock, 2s, [&] { return state.done; });
        }
        reopen.push_back(Ms(Clock::now() - start));
        SDL_CloseAudioDevice(id);
      }
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (idlePercent < 0) {
      std::printf("  %-8s %22s %26s\n", driver, "no device", "-");
    } else {
      std::printf("  %-8s %21.2f%% %18.2f ms median\n", driver, idlePercent, Median(reopen));
    }
  }
}

}  // namespace
}  // namespace brimbel

int main() {
  // The disk driver announces itself on every open; the figures are what matters here.
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  brimbel::BenchPlaying();
  brimbel::BenchDecoding();
  brimbel::BenchDeviceStrategies();
}
