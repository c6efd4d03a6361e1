// How a capture ends once its frames are drawn, from the frame loop's tally:
//   - every frame written: ffmpeg finishes the file, which replaces the
//     output; status 0;
//   - stopped by a signal: the frames written make a playable file, the
//     output itself when it did not exist, else beside it
//     ("out.partial.mp4", the output left as it was); 130, 143 or 129;
//   - fewer frames written for any other reason (a frame that could not be
//     read back, ffmpeg that stopped taking frames): the output is never
//     touched, the frames written go beside it as for a stop, and the message
//     says how many of how many were written and why; status 1.
// No frame written at all leaves no file. Each end says one line on
// standard error. Main thread, the writer stopped.
#pragma once
#include "capture/capture_options.h"
#include "capture/capture_session.h"
#include "capture/frame_loop.h"

int finishCapture(CaptureSession* session, const CaptureOptions& options, const FrameTally& tally);
