// What a folder of one's own clips costs the player as it loads: from creating it to its first
// sentence (the clips are decoded first), the process's CPU time and its peak memory.
//   own_clips_bench CLIPS_FOLDER OWN_CLIPS_FOLDER
// Prints one line of figures; bench/own-clips runs it on folders of the costliest clips.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>

#include "bench/ProcessFigures.h"
#include "speech/SoundClipPlayer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: %s CLIPS-FOLDER OWN-CLIPS-FOLDER\n", argv[0]);
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const double cpuBefore = brimbel::bench::CpuMilliseconds(::getpid());
  std::promise<void> ended;
  {
    brimbel::SoundClipPlayer player(argv[1], argv[2]);
    // A sentence of no clips waits for the clips to be decoded, then ends at once.
    player.PlaySentence({}, {{}, [&ended] { ended.set_value(); }});
    ended.get_future().wait();
  }
  const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("%10.1f ms to the first sentence, %8.1f ms CPU, peak memory %8.0f KiB\n", wallMs,
              brimbel::bench::CpuMilliseconds(::getpid()) - cpuBefore,
              brimbel::bench::PeakMemoryKiB(::getpid()));
  return 0;
}
