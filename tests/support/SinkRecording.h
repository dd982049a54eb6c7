#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/SinkSearch.h"
#include "support/SoundFiles.h"

namespace brimbel::testing {

// The private sound server that tests/support/with-sound-server started for this test, if any.
struct SoundServer {
  std::string sink;
  std::string monitor;
  std::filesystem::path pidFile;
  std::string restart;

  static std::optional<SoundServer> FromEnvironment() {
    const char* sink = std::getenv("SOUND_SINK");
    const char* monitor = std::getenv("SOUND_MONITOR");
    const char* pidFile = std::getenv("SOUND_SERVER_PID_FILE");
    const char* restart = std::getenv("SOUND_SERVER_RESTART");
    if (sink == nullptr || monitor == nullptr || pidFile == nullptr || restart == nullptr) {
      return std::nullopt;
    }
    return SoundServer{sink, monitor, pidFile, restart};
  }

  // Sends the signal to every process of the server.
  void Signal(int signal) const {
    const std::vector<std::uint8_t> bytes = ReadBytes(pidFile);
    std::istringstream pids(std::string(bytes.begin(), bytes.end()));
    for (pid_t pid = 0; pids >> pid;) ::kill(pid, signal);
  }
  // Ends the server and starts it again, with its null sink.
  void Restart() const { ASSERT_EQ(std::system(restart.c_str()), 0); }
};

// Records what the server's null sink plays, from its monitor, with parec, into a file.
class SinkRecording {
 public:
  SinkRecording(const SoundServer& server, std::filesystem::path file) : file_(std::move(file)) {
    recorder_ = ::fork();
    if (recorder_ == 0) {
      const int out = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::execlp("parec", "parec", "--raw", "--format=s16le", "--rate=22050", "--channels=1",
               "--latency-msec=100", "-d", server.monitor.c_str(), nullptr);
      ::_exit(127);
    }
    // Recording has begun once the first samples are in the file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (FileSize() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  SinkRecording(const SinkRecording&) = delete;
  SinkRecording& operator=(const SinkRecording&) = delete;
  ~SinkRecording() { End(); }

  // Ends the recording, once what the sink played last has come through, and tells it all. The
  // recorder takes its samples every 100 ms: a busy machine can leave a recorder that takes them
  // more often behind, and the server then drops what it recorded.
  Samples Stop() {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    End();
    return ReadRawSamples(file_);
  }

 private:
  std::uintmax_t FileSize() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file_, error);
    return error ? 0 : size;
  }
  void End() {
    if (recorder_ <= 0) return;
    ::kill(recorder_, SIGTERM);
    ::waitpid(recorder_, nullptr, 0);
    recorder_ = -1;
  }

  std::filesystem::path file_;
  pid_t recorder_ = -1;
};

// Keeps what the sink played, for a look once the test has failed: a file of 16-bit mono samples
// at 22050 Hz in the temporary folder. Tells where it is.
inline std::string KeepForLooking(const Samples& recording, const std::string& name) {
  const std::filesystem::path kept =
      std::filesystem::temp_directory_path() /
      ("brimbel-" + name + "-" + std::to_string(::getpid()) + ".raw");
  WriteBytes(kept, {reinterpret_cast<const std::uint8_t*>(recording.data()),
                    reinterpret_cast<const std::uint8_t*>(recording.data() + recording.size())});
  return "; what the sink played is kept in " + kept.string() + " (s16le, 22050 Hz, mono)";
}

}  // namespace brimbel::testing
