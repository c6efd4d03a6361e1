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

#include <algorithm>
#include <vector>

// The middle of `values` (the mean of the middle two for an even count); 0 when empty.
inline double benchMedian(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}
