// The capture's progress line on standard error: "capture: frame N of M,
// R frames/s, H:MM:SS left", rewritten in place at most four times a second
// and at the last frame, so that a terminal shows one line and a log holds
// the history (the farm reads a chunk's progress from it).
//
// Main thread. Before any other message the open line is ended, so that
// the message starts a line of its own.
#pragma once

void startCaptureProgress();
void showCaptureProgress(int done, int total);
// Ends the progress line when one is open.
void endCaptureProgress();
// "\n" while a progress line waits for its end, else "": for a message
// written where endCaptureProgress cannot run (the lost display).
const char* captureProgressBreak();
