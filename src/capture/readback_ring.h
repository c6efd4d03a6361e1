// The capture's read-back ring: a framebuffer object of the capture's size
// that renderFrame draws into, and two pixel-pack buffers that take the
// finished frames back in turn.
//
// While frame i is drawn, frame i - 1 waits in the other pack buffer, so the
// read of one frame never makes the next one wait where the driver copies
// asynchronously; a mapped buffer hands its pixels to the caller without a
// further copy. Rows are bottom first, 4 bytes a pixel (RGBA), no padding.
//
// The GL entry points it needs beyond the program's own set are fetched here,
// with the context current. Main thread (a mapped frame's memory may be read
// from any thread until it is unmapped). 0 / -1 with a message.
#pragma once
#include <cstddef>

int createCaptureTarget(int width, int height, char* error, size_t errorSize);
// Deletes what exists; safe to call twice. Needs the context still current.
void destroyCaptureTarget();
// Binds the framebuffer for drawing and reading, viewport over all of it.
void bindCaptureTarget();
// Starts reading the frame just drawn into pack buffer `slot` (0 or 1),
// which must not be mapped.
void readCaptureFrame(int slot);
// The pixels of that slot's frame, waiting for its read to end; null on failure.
const void* mapCaptureFrame(int slot);
void unmapCaptureFrame(int slot);
size_t captureFrameBytes();
