// A part of a window's drawing kept as a picture: painted off the window
// once, then shown again as one textured rectangle while its draw commands
// stay the same.
//
// Through the software renderer, thousands of thin triangles (the Track
// Window's waveform and 18 curves) cost tens of milliseconds a frame even
// when nothing in them moved. drawKept lets `paint` build its commands into
// a draw list of the kept drawing's own, compares them byte for byte with
// those last painted (interface_change.h), paints them again into a
// framebuffer the size of the display only when they differ, and adds to
// `window` one rectangle showing that picture over `min`..`max`, drawn
// without blending so its pixels are the painted ones exactly. The picture is
// painted with the same projection, clipping and blending the interface
// uses on the window, so it holds the very pixels the commands would have
// made there. `paint` must cover its rectangle with something opaque first
// (a background), as the picture replaces what lies under it.
//
// Where it cannot be kept (no framebuffer objects, no GL context as in the
// windowless tests, a rectangle off whole pixels, a scaled display) `paint`
// draws straight into `window`, as without it.
// Main thread, inside an interface frame, GL context current when there is one.
#pragma once
#include <imgui.h>

#include <functional>

struct KeptDrawingState;

struct KeptDrawing {
    KeptDrawingState* state = nullptr;  // made on first use, lives for the run
};

void drawKept(KeptDrawing* kept, ImDrawList* window, ImVec2 min, ImVec2 max,
              const std::function<void(ImDrawList*)>& paint);
// The same with a second list painted over the first into the one picture:
// each list holds its own 65,536 vertices (the renderer binding's 16-bit
// indices), for a picture too busy for one. Where the picture cannot be kept
// both paint into `window`, one after the other.
void drawKept(KeptDrawing* kept, ImDrawList* window, ImVec2 min, ImVec2 max,
              const std::function<void(ImDrawList*)>& paint, const std::function<void(ImDrawList*)>& over);

// True when a kept picture was painted anew since the last call: the
// interface's own draw data may be the same, yet its pixels changed.
bool takeKeptDrawingRepainted();
