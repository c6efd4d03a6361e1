// What a capture draws with: the player's content and rules without its
// window, sound or clock. The music's exact length, scanned as the player
// scans it; a hidden window for the OpenGL context; the player's loaders and
// cloud; the keyframes of "script.txt" (said on standard error when the
// editor's autosave holds newer work: stale_work.h); "tempo.txt" and
// "overlays.txt" (piece_timing.h); and the off-screen target of the
// capture's size (readback_ring.h). MIDI input does not reach a capture, so
// the same files always give the same frames.
//
// Unlike the player, which starts from two default keyframes where there is
// no script, a capture refuses to draw without a readable "script.txt":
// a video of the defaults, hours long on a cluster, is never what was meant.
// checkCaptureScript says so before anything starts.
//
// Main thread. 0 / -1 with a message; releaseCaptureContent undoes
// loadCaptureContent, whatever it made. Also used by the benchmarks.
#pragma once
#include <cstddef>

#include "capture/capture_options.h"

#define kCaptureScript "script.txt"

// 0 when "script.txt" is a regular file this process can read.
int checkCaptureScript(char* error, size_t errorSize);
int readCaptureMusicLength(const char* path, double* length, char* error, size_t errorSize);
int loadCaptureContent(const CaptureOptions& options, double musicLength, char* error, size_t errorSize);
void releaseCaptureContent();
