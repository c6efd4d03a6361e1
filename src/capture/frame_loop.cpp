#include "capture/frame_loop.h"

#include "capture/capture_progress.h"
#include "capture/capture_signals.h"
#include "capture/frame_times.h"

namespace {

// The loop's hold on the ring and the writer: which slots are mapped, and
// which frame the writer has in hand.
struct RingState {
    const FrameSteps& steps;
    FrameWriter* writer;
    FrameTally* tally;
    bool mapped[2];
    int inFlight;  // the frame handed to the writer and not yet waited for; -1 when none
};

void recordFailure(FrameTally* tally, FrameFailure failure, int frame) {
    if (tally->failure != FrameFailure::None) return;
    tally->failure = failure;
    tally->failedFrame = frame;
}

// Waits for the frame in the writer's hand; false when its write failed.
bool settle(RingState* ring) {
    if (ring->inFlight < 0) return true;
    const int frame = ring->inFlight;
    ring->inFlight = -1;
    if (!waitForFrameWriter(ring->writer)) {
        recordFailure(ring->tally, FrameFailure::Write, frame);
        return false;
    }
    ++ring->tally->written;
    return true;
}

// Maps frame `frame`, read into `slot`, and hands it to the idle writer.
bool handOver(RingState* ring, int slot, int frame) {
    const void* pixels = ring->steps.map(slot);
    if (!pixels) {
        recordFailure(ring->tally, FrameFailure::ReadBack, frame);
        return false;
    }
    ring->mapped[slot] = true;
    handFrameOver(ring->writer, pixels);
    ring->inFlight = frame;
    return true;
}

void unmap(RingState* ring, int slot) {
    if (!ring->mapped[slot]) return;
    ring->steps.unmap(slot);
    ring->mapped[slot] = false;
}

}  // namespace

FrameTally drawCaptureFrames(const CaptureOptions& options, int count, const FrameSteps& steps,
                             CaptureSession* session) {
    const int total = count;
    FrameTally tally;
    tally.total = total;
    RingState ring = {steps, &session->writer, &tally, {false, false}, -1};
    startFrameWriter(&session->writer, &session->pipe, steps.frameBytes);
    startCaptureProgress();
    while (tally.drawn < total && !captureStopSignal()) {
        const int i = tally.drawn;
        steps.draw(captureFrameTime(options, options.firstFrame + i));
        // Frame i goes to one slot while frame i - 1, read into the other
        // during the last pass, is handed to the writer; frame i - 2's slot
        // is free again once the writer is done with it.
        const int slot = i % 2;
        if (ring.mapped[slot]) {
            if (!settle(&ring)) break;
            unmap(&ring, slot);
        }
        steps.read(slot);
        tally.drawn = i + 1;
        if (i > 0 && !handOver(&ring, 1 - slot, i - 1)) break;
        showCaptureProgress(tally.drawn, total);
    }
    // The frame in the writer's hand, then the last one drawn, still in its slot.
    const bool writing = settle(&ring) && tally.failure == FrameFailure::None;
    const int last = tally.drawn - 1;
    if (writing && last >= 0 && tally.written == last) {
        unmap(&ring, 1 - last % 2);
        if (handOver(&ring, last % 2, last)) settle(&ring);
    }
    unmap(&ring, 0);
    unmap(&ring, 1);
    stopFrameWriter(&session->writer);
    endCaptureProgress();
    return tally;
}
