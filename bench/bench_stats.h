// Summaries and output of the benchmarks' figures: median, least and largest
// of a set of measurements, the process's memory, and the "name: value" line
// each figure is printed as.
#pragma once
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

inline double smallest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

inline double largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

inline void printFigure(const char* name, double value, int decimals = 2) {
    std::printf("%s: %.*f\n", name, decimals, value);
}

// The process's largest resident memory so far.
inline double peakRssMb() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)usage.ru_maxrss / 1024.0;
}

// Resident memory now (VmRSS), to see what one step adds.
inline double currentRssMb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, status)) {
        if (!std::strncmp(line, "VmRSS:", 6)) kb = std::atof(line + 6);
    }
    std::fclose(status);
    return kb / 1024.0;
}
