#pragma once

#include <sys/types.h>

namespace brimbel::bench {

// Peak resident memory of a running process, in KiB.
double PeakMemoryKiB(pid_t pid);

// CPU time a process has used so far, user and system, in milliseconds.
double CpuMilliseconds(pid_t pid);

// How often the process's threads have gone to sleep or been switched out so far: each timer
// that fires, each event it wakes for, counts at least once.
double Wakeups(pid_t pid);

}  // namespace brimbel::bench
