#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <string>

#include "speech/ClipNames.h"
#include "speech/ModuleClipPlayer.h"
#include "speech/Sentence.h"
#include "support/SinkRecording.h"
#include "support/SoundFiles.h"

// A sound server that freezes answers nothing for as long as it stays frozen. The program's
// player, as it loads it, runs in a child process that ends the way the program ends once its
// window is closed; the test measures how long a sentence holds the drill and how long the
// process takes to end.

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;
const std::filesystem::path kSoundModule = BRIMBEL_SOUND_MODULE;

// Some four seconds of speech.
const DrillState kLongSentence{13, 100, 99, 199, kAddition};
const DrillState kNextSentence{13, 7, 8, 56, kMultiplication};
// A bound only a hang would pass: a sentence's own length is four seconds.
constexpr auto kHangBound = 3s;
// The player gives its threads a quarter of a second at exit; a process still there after a
// second is lingering. The figure printed is the measure, this only catches the fault.
constexpr auto kLingering = 1s;

struct FrozenRun {
  Clock::duration firstSentence{};
  Clock::duration nextSentence{};
  Clock::duration closeToExit{};
  int status = -1;
};

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

Clock::duration SayTimed(const DrillState& sentence, ClipPlayer& player) {
  const Clock::time_point start = Clock::now();
  SaySentence(sentence, player);
  return Clock::now() - start;
}

// Speaks two sentences in a child process, or freezes the server while the first plays, then ends
// the child as the program ends: the player is destroyed and the process exits normally, static
// destructors and all. The child tells its
// figures through a pipe; the time from its last word to its end is measured here.
struct Freeze {
  // Before the player is made.
  std::function<void()> before = [] {};
  // If set, while the first sentence plays, and the window is closed meanwhile.
  std::function<void()> midSentence;
};

FrozenRun RunFrozen(const Freeze& freeze) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    freeze.before();
    FrozenRun run;
    {
      ModuleClipPlayer player(kSoundModule, kShippedClips);
      player.StartLoading();
      if (freeze.midSentence) {
        std::promise<void> handedOver;
        player.PlaySentence(SentenceClips(kLongSentence), {[&] { handedOver.set_value(); }, {}});
        handedOver.get_future().wait_for(kHangBound);
        std::this_thread::sleep_for(300ms);
        freeze.midSentence();
        std::this_thread::sleep_for(300ms);
      } else {
        run.firstSentence = SayTimed(kLongSentence, player);
        run.nextSentence = SayTimed(kNextSentence, player);
      }
      // The window is closed.
      player.Stop();
      (void)!::write(fds[1], &run, sizeof run);
    }
    std::exit(0);
  }
  ::close(fds[1]);
  FrozenRun run;
  const bool told = ::read(fds[0], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
  const Clock::time_point closed = Clock::now();
  int status = 0;
  // The child may be stuck for good: it is waited for, and killed, with a bound.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() - closed > kHangBound) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  run.closeToExit = Clock::now() - closed;
  ::close(fds[0]);
  EXPECT_TRUE(told);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void Report(const char* what, const FrozenRun& run) {
  std::cout << what << ": first sentence held the drill " << Seconds(run.firstSentence)
            << " s, the next " << Seconds(run.nextSentence) << " s; close to process exit "
            << Seconds(run.closeToExit) << " s\n";
  EXPECT_EQ(run.status, 0);
  EXPECT_LT(run.firstSentence, kHangBound);
  EXPECT_LT(run.nextSentence, kHangBound);
  EXPECT_LT(run.closeToExit, kLingering);
}

// A PulseAudio server that takes the connection and never answers.
TEST(FrozenSoundTest, AServerThatNeverAnswersHoldsNeitherTheDrillNorTheExit) {
  const testing::TempFolder folder;
  const std::filesystem::path socketPath = folder.path() / "native";
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 8), 0);
  const FrozenRun run =
      RunFrozen({.before =
                     [&socketPath] {
                       ::setenv("PULSE_SERVER", ("unix:" + socketPath.string()).c_str(), 1);
                       // Nothing of a user's own PulseAudio settings: no server started on demand.
                       ::setenv("PULSE_CLIENTCONFIG", "/dev/null", 1);
                     },
                 .midSentence = {}});
  ::close(server);
  Report("server that never answers", run);
}

// A real server, PulseAudio's or PipeWire's, stopped by SIGSTOP while a sentence plays: the
// window is closed meanwhile.
TEST(FrozenSoundTest, AServerFrozenMidSentenceDoesNotHoldTheExit) {
  const std::optional<testing::SoundServer> server = testing::SoundServer::FromEnvironment();
  if (!server) GTEST_SKIP() << "runs under tests/support/with-sound-server";
  const FrozenRun run =
      RunFrozen({.before = [] {}, .midSentence = [&server] { server->Signal(SIGSTOP); }});
  server->Signal(SIGCONT);
  std::cout << "server frozen mid-sentence: close to process exit " << Seconds(run.closeToExit)
            << " s\n";
  EXPECT_EQ(run.status, 0);
  EXPECT_LT(run.closeToExit, kLingering);
}

}  // namespace
}  // namespace brimbel
