// The capture under way: its pipe into ffmpeg and the writer thread that
// feeds it. One record for the whole run, so that the end of the run, in
// order or at once (the display lost), finds both.
//
// Main thread: the display-lost handler runs there too, from inside a call
// into Xlib, never while the writer's lock is held.
#pragma once
#include "capture/frame_writer.h"
#include "platform/video_pipe.h"

struct CaptureSession {
    VideoPipe pipe;
    FrameWriter writer;
};

// Ends the capture at once with nothing written: ffmpeg killed, the writer
// thread ended (a frame in the middle of its write is dropped), then the
// pipe closed and its temporary file removed.
void abandonCaptureSession(CaptureSession* session);
