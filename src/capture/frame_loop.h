// The capture's frame loop: each frame drawn at its time (frame_times.h),
// read back into one slot of the read-back ring while the frame before it,
// read into the other slot during the last pass, goes to the writer thread
// (frame_writer.h) and down the pipe. Frames reach ffmpeg whole and in order.
//
// Stops early when a signal asks (capture_signals.h: the frames drawn so far
// are still written) or when a frame cannot be mapped or written (nothing
// after it is written). The tally says how far it got and why; the caller
// decides what becomes of the file (capture_finish.h). Shows progress as it
// goes. Main thread.
#pragma once
#include <cstddef>

#include "capture/capture_options.h"
#include "capture/capture_session.h"

// What the loop draws with and reads back through: the capture's own are the
// renderer and the read-back ring; tests give stand-ins.
struct FrameSteps {
    void (*draw)(double seconds);        // draws the frame at that time off screen
    void (*read)(int slot);              // starts reading it into ring slot 0 or 1
    const void* (*map)(int slot);        // that slot's pixels; null when they cannot be had
    void (*unmap)(int slot);
    size_t frameBytes;
};

enum class FrameFailure { None, ReadBack, Write };

struct FrameTally {
    int total = 0;     // frames asked for
    int drawn = 0;
    int written = 0;   // frames ffmpeg took whole, always the first ones
    FrameFailure failure = FrameFailure::None;
    int failedFrame = -1;  // the frame (from 0) that could not be read back or written
};

// Draws `count` frames from options.firstFrame on.
FrameTally drawCaptureFrames(const CaptureOptions& options, int count, const FrameSteps& steps,
                             CaptureSession* session);
