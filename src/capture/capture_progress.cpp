#include "capture/capture_progress.h"

#include <time.h>

#include <cstdio>

namespace {

struct ProgressLine {
    double started;
    double shown;   // when the line was last written
    bool open;      // written and not yet ended
};

ProgressLine progress = {0.0, 0.0, false};

double secondsNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1.0e9;
}

}  // namespace

void startCaptureProgress() {
    progress.started = secondsNow();
    progress.shown = 0.0;
}

void showCaptureProgress(int done, int total) {
    const double now = secondsNow();
    if (now - progress.shown < 0.25 && done != total) return;
    progress.shown = now;
    progress.open = true;
    const double elapsed = now - progress.started;
    const double rate = elapsed > 0.0 ? (double)done / elapsed : 0.0;
    const int left = rate > 0.0 ? (int)((double)(total - done) / rate + 0.5) : 0;
    std::fprintf(stderr, "\rcapture: frame %d of %d, %.2f frames/s, %d:%02d:%02d left  ", done, total, rate,
                 left / 3600, left / 60 % 60, left % 60);
    std::fflush(stderr);
}

void endCaptureProgress() {
    if (progress.open) std::fprintf(stderr, "\n");
    progress.open = false;
}

const char* captureProgressBreak() { return progress.open ? "\n" : ""; }
