// Capture: the demonstration rendered to a video file, every frame at its
// exact time, with the music as its sound track.
//
// The player's content and rules without its window, sound or clock: the same
// loaders, cloud and "script.txt", and frames until the player would quit.
// Frame i is drawn at exactly from + i / fps seconds ("-from", 0 by default),
// however long drawing takes, and the last frame is the first whose time lies
// within the last 0.2 s of the music, as in the player, or the last before
// "-to"; the sound track starts at the first frame's time. Frames are drawn off screen at the chosen size,
// read back while the next one is drawn, and streamed into ffmpeg together
// with "music.mp3" (video_pipe.h). MIDI input does not reach a capture, so the
// same files always give the same frames.
//
// A progress line on standard error is rewritten as frames are done. Ctrl+C
// (or SIGTERM) stops after the frame in hand and finishes the file with what
// was drawn; when the output already existed, it stays as it was and the
// shorter video goes beside it ("out.partial.mp4"). Every failure is one line
// on standard error and removes what was half-written. Exit status: 0 done,
// 1 failed, 2 a bad command line or a refused output (capture_output.h), 130
// stopped by Ctrl+C, 143 by SIGTERM and 129 by SIGHUP (a file holds the
// frames done). Main thread; one writer thread feeds ffmpeg.
#pragma once
#include <cstddef>

#include "app/capture_options.h"

// -1 when the command line asks for no capture; otherwise the capture has
// run (or its options were refused) and this is the process's exit status.
int captureMain(int argc, const char* const* argv);

int runCapture(const CaptureOptions& options);

// The steps of runCapture before the pipe and the frames, for measurements:
// the music's exact length, scanned as the player scans it; then the
// hidden context, the player's loaders and cloud, its keyframes and
// "script.txt", and the off-screen target of the options' size. 0 / -1 with
// a message; releaseCaptureContent undoes the second, whatever it made.
int readCaptureMusicLength(const char* path, double* length, char* error, size_t errorSize);
int loadCaptureContent(const CaptureOptions& options, double musicLength, char* error, size_t errorSize);
void releaseCaptureContent();

// How many frames a capture of music `musicLength` seconds long has at `fps`
// from `from` seconds: up to and including the first frame within the
// player's end margin, and only frames before `to` when `to` is not negative
// (always at least the first).
int captureFrameCount(double musicLength, int fps, double from = 0.0, double to = -1.0);
// The piece's time of frame `frame` of the capture.
double captureFrameTime(const CaptureOptions& options, int frame);
