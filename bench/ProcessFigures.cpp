/*
 * Reads a process's memory, CPU time and context switches from the text files Linux keeps under
 * /proc. The values are running totals or peaks, so the cost of an interval is the difference
 * between two calls.
 */
#include "bench/ProcessFigures.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brimbel::bench {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::filesystem::path ProcFolder(pid_t pid) { return "/proc/" + std::to_string(pid); }

// Returns 0 for a field that is absent. strtod skips the blanks after the colon and stops at the
// unit, so "VmHWM:   1234 kB" gives 1234.
double StatusField(const std::string& status, const std::string& field) {
  const std::size_t at = status.find(field + ":");
  if (at == std::string::npos) return 0;
  return std::strtod(status.c_str() + at + field.size() + 1, nullptr);
}

}  // namespace

double PeakMemoryKiB(pid_t pid) {
  return StatusField(ReadAll(ProcFolder(pid) / "status"), "VmHWM");
}

double CpuMilliseconds(pid_t pid) {
  const std::string stat = ReadAll(ProcFolder(pid) / "stat");
  // The fields after the command name, which may itself hold spaces, start with the state;
  // user and system time are the 12th and 13th of them.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skipped;
  for (int i = 0; i < 11; ++i) fields >> skipped;
  double user = 0, system = 0;
  fields >> user >> system;
  // The kernel counts in clock ticks: at 100 ticks per second, 7 ticks are 70 ms.
  return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Wakeups(pid_t pid) {
  double total = 0;
  std::error_code error;
  // Status counts switches per thread, so all tasks are summed; threads that have ended no longer
  // count. With the error code, a folder that cannot be opened gives 0 instead of throwing.
  for (const auto& task : std::filesystem::directory_iterator(ProcFolder(pid) / "task", error)) {
    const std::string status = ReadAll(task.path() / "status");
    // The first name is also the tail of the second. The search still finds the right line because
    // the kernel lists the voluntary count first.
    total += StatusField(status, "voluntary_ctxt_switches") +
             StatusField(status, "nonvoluntary_ctxt_switches");
  }
  return total;
}

}  // namespace brimbel::bench
