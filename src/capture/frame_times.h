// Which frames a capture draws, and when: frame i at exactly
// from + i / fps seconds ("-from", 0 by default), however long drawing takes;
// the last is the first frame within the player's end margin (the last 0.2 s
// of the music, as the player quits there) or the last before "-to".
//
// Pure functions, any thread.
#pragma once
#include "capture/capture_options.h"

// How many frames a capture of music `musicLength` seconds long has at `fps`
// from `from` seconds: up to and including the first frame within the
// player's end margin, and only frames before `to` when `to` is not negative
// (always at least the first).
int captureFrameCount(double musicLength, int fps, double from = 0.0, double to = -1.0);
// The piece's time of frame `frame` of the capture's stretch.
double captureFrameTime(const CaptureOptions& options, int frame);
// True when "-to" is given and the music ends the stretch of `total` frames
// before it: the capture then ends at the last frame's time instead.
bool stretchEndsBeforeTo(const CaptureOptions& options, int total);
// How many frames the capture draws of a stretch of `total`: all from
// options.firstFrame on, or up to options.lastFrame ("-frames"); -1 when the
// part reaches past the stretch.
int capturePartFrames(const CaptureOptions& options, int total);
