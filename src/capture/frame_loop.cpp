#include "capture/frame_loop.h"

#include "app/playback_clock.h"
#include "capture/capture_progress.h"
#include "capture/capture_signals.h"
#include "capture/frame_times.h"
#include "capture/readback_ring.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"

namespace {

// Nothing reads the hidden window's events; they must not pile up.
void discardWindowEvents() {
    WindowEvent event;
    while (pollWindowEvent(&event)) {
    }
}

}  // namespace

int drawCaptureFrames(const CaptureOptions& options, int total, CaptureSession* session) {
    FrameWriter* writer = &session->writer;
    startFrameWriter(writer, &session->pipe, captureFrameBytes());

    bool mapped[2] = {false, false};
    startCaptureProgress();
    int drawn = 0;
    bool writing = true;
    while (drawn < total && writing && !captureStopSignal()) {
        discardWindowEvents();
        const int i = drawn;
        playbackClock.currentTime = captureFrameTime(options, i);
        bindCaptureTarget();
        renderFrame((float)playbackClock.currentTime);
        // Frame i goes to one buffer while frame i - 1, read into the other
        // during the last pass, is handed to the writer.
        const int slot = i % 2;
        if (mapped[slot]) {
            writing = waitForFrameWriter(writer);
            unmapCaptureFrame(slot);
            mapped[slot] = false;
        }
        readCaptureFrame(slot);
        drawn = i + 1;
        if (i > 0 && writing) {
            const void* pixels = mapCaptureFrame(1 - slot);
            mapped[1 - slot] = pixels != nullptr;
            if (pixels) handFrameOver(writer, pixels);
            else writing = false;
        }
        showCaptureProgress(drawn, total);
    }
    // The last frame drawn is still in its buffer.
    if (writing) writing = waitForFrameWriter(writer);
    const int last = drawn > 0 ? (drawn - 1) % 2 : 1;
    if (mapped[1 - last]) unmapCaptureFrame(1 - last);
    if (writing && drawn > 0) {
        const void* pixels = mapCaptureFrame(last);
        if (pixels) {
            handFrameOver(writer, pixels);
            waitForFrameWriter(writer);
            unmapCaptureFrame(last);
        }
    }
    stopFrameWriter(writer);
    endCaptureProgress();
    return drawn;
}
