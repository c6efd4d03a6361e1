// The capture's frame loop: each frame drawn at its time (frame_times.h)
// into the off-screen target, read back into one slot of the read-back ring
// while the frame before it, read into the other slot during the last pass,
// goes to the writer thread (frame_writer.h) and down the pipe.
//
// Stops early when a signal asks (capture_signals.h) or a frame cannot be
// mapped or written. Shows progress as it goes. Main thread, the capture's
// content loaded (capture_content.h).
#pragma once
#include "capture/capture_options.h"
#include "capture/capture_session.h"

// Draws up to `total` frames into the session's pipe; the number drawn.
int drawCaptureFrames(const CaptureOptions& options, int total, CaptureSession* session);
