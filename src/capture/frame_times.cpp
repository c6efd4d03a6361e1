#include "capture/frame_times.h"

#include "playback/playback_clock.h"

int captureFrameCount(double musicLength, int fps, double from, double to) {
    int i = 0;
    for (;;) {
        double next = from + (double)(i + 1) / (double)fps;
        if (reachedEndOfMusic(from + (double)i / (double)fps, musicLength) || (to >= 0.0 && next >= to)) break;
        ++i;
    }
    return i + 1;
}

double captureFrameTime(const CaptureOptions& options, int frame) {
    return options.fromSeconds + (double)frame / (double)options.fps;
}

bool stretchEndsBeforeTo(const CaptureOptions& options, int total) {
    return options.toSeconds >= 0.0 && captureFrameTime(options, total) < options.toSeconds;
}

int capturePartFrames(const CaptureOptions& options, int total) {
    const int last = options.lastFrame >= 0 ? options.lastFrame : total - 1;
    if (options.firstFrame > last || last >= total) return -1;
    return last - options.firstFrame + 1;
}
