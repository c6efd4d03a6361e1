// Measures the procedural noise that start-up computes before the images.
//
//   build/bench/noise-bench
//
// Needs no display. Times are the process's CPU time (user and system, page
// faults included), so that other work on a shared machine does not count.
// Prints one figure per line:
//   noise2d_first_ms      makeNoise2D as start-up runs it: once, in a fresh process
//   noise2d_median_ms     median of 9 further runs
//   noise3d_ms            makeNoise3D
//   direct_blur_ms        the same blur as one 32 x 32 window per pixel, for comparison
//   separable_speedup     direct_blur_ms / noise2d_median_ms
#include <cstdio>
#include <vector>

#include "gpu/noise.h"
#include "bench_clock.h"
#include "bench_stats.h"

namespace {

// Every pixel's 32 x 32 forward window, wrapping with index arithmetic.
float directBlur(const float* source, float* target, const float* w) {
    const int n = kNoise2DSize;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (int k = 0; k < kNoiseKernelSize; ++k)
                    for (int j = 0; j < kNoiseKernelSize; ++j) {
                        float weight = w[k] * w[j];
                        float term = source[((((y + k) % n) * n) + (x + j) % n) * 4 + c] * weight;
                        sum = sum + term;
                    }
                target[(y * n + x) * 4 + c] = sum;
            }
    return target[0];
}

}  // namespace

int main() {
    double start = selfCpuMs();
    makeNoise2D();
    double first = selfCpuMs() - start;

    std::vector<double> runs;
    for (int i = 0; i < 9; ++i) {
        start = selfCpuMs();
        makeNoise2D();
        runs.push_back(selfCpuMs() - start);
    }
    double middle = median(runs);

    start = selfCpuMs();
    makeNoise3D();
    double noise3D = selfCpuMs() - start;

    float w[kNoiseKernelSize];
    makeBlurKernel(w);
    std::vector<float> target(kNoise2DCount);
    start = selfCpuMs();
    volatile float sink = directBlur(noise2DValues, target.data(), w);
    (void)sink;
    double direct = selfCpuMs() - start;

    printf("noise2d_first_ms: %.2f\n", first);
    printf("noise2d_median_ms: %.2f\n", middle);
    printf("noise3d_ms: %.3f\n", noise3D);
    printf("direct_blur_ms: %.1f\n", direct);
    printf("separable_speedup: %.1f\n", direct / middle);
    return 0;
}
