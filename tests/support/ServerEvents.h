#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace brimbel::testing {

// What the sound server tells its clients about the streams, sinks and sources it holds, as
// `pactl subscribe` prints it ("Event 'new' on sink-input #12"), collected into a file.
class ServerEvents {
 public:
  explicit ServerEvents(std::filesystem::path file) : file_(std::move(file)) {
    listener_ = ::fork();
    if (listener_ == 0) {
      const int out = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      // It says goodbye on stderr when it is ended.
      const int nowhere = ::open("/dev/null", O_WRONLY);
      ::dup2(nowhere, 2);
      ::execlp("pactl", "pactl", "subscribe", nullptr);
      ::_exit(127);
    }
    // Listening has begun once the sink's mute, switched off and on, is heard of.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Count("") == 0 && std::chrono::steady_clock::now() < deadline) {
      for (int i = 0; i < 2; ++i) {
        if (std::system("pactl set-sink-mute @DEFAULT_SINK@ toggle") != 0) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ServerEvents(const ServerEvents&) = delete;
  ServerEvents& operator=(const ServerEvents&) = delete;
  ~ServerEvents() {
    ::kill(listener_, SIGTERM);
    ::waitpid(listener_, nullptr, 0);
  }

  // How many events so far include these words, such as "'new' on sink-input".
  std::size_t Count(const std::string& words) const {
    std::ifstream in(file_);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("Event ") && line.find(words) != std::string::npos) ++count;
    }
    return count;
  }

 private:
  std::filesystem::path file_;
  pid_t listener_ = -1;
};

// For each stream the server plays, whether it is corked ("yes" or "no"), as `pactl list
// sink-inputs` tells it.
inline std::vector<std::string> SinkInputsCorked() {
  std::vector<std::string> corked;
  FILE* output = ::popen("pactl list sink-inputs", "r");
  if (output == nullptr) return corked;
  char line[512];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::string text(line);
    const std::size_t label = text.find("Corked: ");
    if (label != std::string::npos)
      corked.push_back(text.substr(label + 8, text.find('\n') - label - 8));
  }
  ::pclose(output);
  return corked;
}

// The sink's state as `pactl list sinks short` tells it: "RUNNING", "IDLE" or "SUSPENDED".
inline std::string SinkState(const std::string& sink) {
  std::string state;
  FILE* output = ::popen("pactl list sinks short", "r");
  if (output == nullptr) return state;
  char line[512];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::istringstream fields(line);
    std::string index, name, word;
    fields >> index >> name;
    if (name != sink) continue;
    while (fields >> word) state = word;
  }
  ::pclose(output);
  return state;
}

}  // namespace brimbel::testing
