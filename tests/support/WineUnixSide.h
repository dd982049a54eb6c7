#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/SoundFiles.h"

// For tests of the Windows build that run under Wine: what they need of the Linux side, the
// private sound server and its recorder above all, reached through Wine's Z: drive (the Linux
// file system) and Linux commands that Wine starts for them.

namespace brimbel::testing {

using WineClock = std::chrono::steady_clock;

// A fresh folder under the Linux /tmp, seen by the test as Z:\tmp\..., removed with everything
// in it. Windows process ids are small and the same ones come up in every Wine prefix, so tests
// in two prefixes at once would pick the same names: a name is the folder's only once this test
// has made the folder.
class UnixFolder {
 public:
  UnixFolder() {
    static std::atomic<int> made = 0;
    do {
      unixPath_ = "/tmp/brimbel-wine-" + std::to_string(::GetCurrentProcessId()) + "-" +
                  std::to_string(made++);
    } while (!std::filesystem::create_directory(WindowsPath(unixPath_)));
  }
  UnixFolder(const UnixFolder&) = delete;
  UnixFolder& operator=(const UnixFolder&) = delete;
  ~UnixFolder() { std::filesystem::remove_all(WindowsPath(unixPath_)); }

  static std::filesystem::path WindowsPath(const std::string& unixPath) {
    return std::filesystem::path("Z:" + unixPath).make_preferred();
  }
  std::string UnixPath(const std::string& name) const { return unixPath_ + "/" + name; }
  std::filesystem::path WindowsPath(const char* name) const { return WindowsPath(UnixPath(name)); }

 private:
  std::string unixPath_;
};

// Runs a shell command on the Linux side and returns its exit status, or nothing if it did not
// end in time. Wine starts Linux programs but cannot wait for them, so the command leaves its
// status in a file.
inline std::optional<int> RunOnLinux(const std::string& command,
                                     std::chrono::seconds allowed = std::chrono::seconds(60)) {
  const UnixFolder folder;
  const std::string status = folder.UnixPath("status");
  std::string commandLine = "Z:\\bin\\sh -c \"(" + command + ") >/dev/null 2>&1; echo $? >" +
                            status + ".part; mv " + status + ".part " + status + "\"";
  std::wstring wide(commandLine.begin(), commandLine.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return std::nullopt;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  const WineClock::time_point deadline = WineClock::now() + allowed;
  const std::filesystem::path statusFile = UnixFolder::WindowsPath(status);
  while (WineClock::now() < deadline) {
    if (std::filesystem::exists(statusFile)) {
      int code = -1;
      std::ifstream(statusFile) >> code;
      return code;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

// The private sound server that tests/support/with-sound-server started for this test, if any.
struct WineSoundServer {
  std::string monitor;
  std::string pidFile;
  std::string restart;

  static std::optional<WineSoundServer> FromEnvironment() {
    const char* monitor = std::getenv("SOUND_MONITOR");
    const char* pidFile = std::getenv("SOUND_SERVER_PID_FILE");
    const char* restart = std::getenv("SOUND_SERVER_RESTART");
    if (monitor == nullptr || pidFile == nullptr || restart == nullptr) return std::nullopt;
    return WineSoundServer{monitor, pidFile, restart};
  }

  // Sends the signal (KILL, STOP, CONT) to every process of the server.
  void Signal(const std::string& signal) const {
    ASSERT_EQ(RunOnLinux("kill -" + signal + " $(cat " + pidFile + ")"), 0);
  }
  // Ends the server and starts it again, with its null sink.
  void Restart() const { ASSERT_EQ(RunOnLinux(restart), 0); }
};

// Records what the server's null sink plays, from its monitor, on the Linux side
// (tests/support/record-sink-times), and when each sample was played.
class WineSinkRecording {
 public:
  WineSinkRecording(const WineSoundServer& server, const UnixFolder& folder, const char* name)
      : recording_(folder.UnixPath(name)), pidFile_(recording_ + ".pid") {
    EXPECT_EQ(RunOnLinux(std::string(BRIMBEL_TEST_SUPPORT) + "/record-sink-times " +
                         server.monitor + " " + recording_ + " & echo $! >" + pidFile_),
              0);
    // Recording has begun once the first samples are in the file.
    const WineClock::time_point deadline = WineClock::now() + std::chrono::seconds(5);
    while (!Begun() && WineClock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  WineSinkRecording(const WineSinkRecording&) = delete;
  WineSinkRecording& operator=(const WineSinkRecording&) = delete;
  ~WineSinkRecording() { End(); }

  // Ends the recording, once what the sink played last has come through, and tells it all.
  Samples Stop() {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    End();
    return ReadRawSamples(UnixFolder::WindowsPath(recording_));
  }

  // When the sink played the recording's sample, at the latest: when the read that brought it
  // came, less the samples after it in that read. Wine's steady_clock is the recorder's clock.
  // Only after Stop.
  std::optional<WineClock::time_point> PlayedAt(std::size_t sample) const {
    std::ifstream times(UnixFolder::WindowsPath(recording_ + ".times"));
    long long nanoseconds = 0;
    std::size_t bytes = 0;
    while (times >> nanoseconds >> bytes) {
      if (bytes / sizeof(std::int16_t) > sample) {
        const std::size_t after = bytes / sizeof(std::int16_t) - sample;
        return WineClock::time_point(std::chrono::nanoseconds(nanoseconds)) -
               std::chrono::nanoseconds(after * 1'000'000'000 / 22050);
      }
    }
    return std::nullopt;
  }

 private:
  bool Begun() const {
    std::error_code error;
    const std::uintmax_t size =
        std::filesystem::file_size(UnixFolder::WindowsPath(recording_), error);
    return !error && size > 0;
  }
  void End() {
    if (ended_) return;
    ended_ = true;
    RunOnLinux("pid=$(cat " + pidFile_ + "); kill $pid; while kill -0 $pid; do sleep 0.01; done");
  }

  std::string recording_;
  std::string pidFile_;
  bool ended_ = false;
};

// Wine's audio driver for this prefix, as its registry names it ("" for none), for as long as
// this lives. Wine picks its driver once, when a process first asks for a sound device.
class WineAudioDriver {
 public:
  explicit WineAudioDriver(const wchar_t* driver) {
    EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Drivers", 0, nullptr, 0,
                                KEY_SET_VALUE, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    const auto bytes = static_cast<DWORD>((std::wcslen(driver) + 1) * sizeof(wchar_t));
    EXPECT_EQ(
        ::RegSetValueExW(key_, L"Audio", 0, REG_SZ, reinterpret_cast<const BYTE*>(driver), bytes),
        ERROR_SUCCESS);
  }
  WineAudioDriver(const WineAudioDriver&) = delete;
  WineAudioDriver& operator=(const WineAudioDriver&) = delete;
  ~WineAudioDriver() {
    ::RegDeleteValueW(key_, L"Audio");
    ::RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace brimbel::testing
