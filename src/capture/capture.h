// Capture: the demonstration rendered to a video file, every frame at its
// exact time, with the music as its sound track. The program's main calls
// captureMain; the rest of the subsystem is its parts:
//   capture_options   the command line           capture_output  the output's guard
//   capture_content   what is drawn with          frame_times     which frames, when
//   frame_loop        drawing and reading back    readback_ring   the off-screen target
//   frame_writer      the thread feeding ffmpeg   capture_session the run's pipe and writer
//   capture_signals   Ctrl+C and friends          capture_progress the progress line
//   capture_finish    what becomes of the file    capture_join    a capture made in parts
// ffmpeg itself is reached through the platform's video pipe (video_pipe.h).
//
// Ctrl+C (or SIGTERM, SIGHUP) stops after the frame in hand and finishes the
// file with what was drawn; when the output already existed, it stays as it
// was and the shorter video goes beside it ("out.partial.mp4"). A capture
// that writes fewer frames than asked for any other reason never touches the
// output (capture_finish.h). Every failure is one line on standard error and
// removes what was half-written. Exit status: 0 done, 1 failed, 2 a bad
// command line or a refused output (capture_output.h), 130 stopped by Ctrl+C,
// 143 by SIGTERM and 129 by SIGHUP (a file holds the frames done). Main
// thread; one writer thread feeds ffmpeg.
#pragma once
#include "capture/capture_options.h"

// The exit statuses the capture's own parts return (the signals' are 128 + N).
enum CaptureExit { kCaptureDone = 0, kCaptureFailed = 1, kCaptureBadLine = 2 };

// -1 when the command line asks for no capture; otherwise the capture has
// run (or its options were refused) and this is the process's exit status.
int captureMain(int argc, const char* const* argv);

int runCapture(const CaptureOptions& options);
