// Clocks of the benchmarks, in milliseconds: the monotonic wall clock, and
// the CPU time of the whole process (all threads: llvmpipe renders on its
// own), which shows the work even when other programs hold the cores.
#pragma once
#include <time.h>

inline double nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1.0e6;
}

inline double selfCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1.0e6;
}

// The calling thread's CPU time alone, for work that stays on it (the interface).
inline double threadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1.0e6;
}
