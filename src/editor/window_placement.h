// Placement of the editor's five windows, once per interface frame.
//
// placeInterfaceWindows runs right after ImGui::NewFrame, before any window
// is drawn. It opens and closes each window once, empty, in the order the
// frame draws them (the windows' own code then appends to them), so that it
// can give each a position before the library places it:
// - on first use (no "imgui.ini" entry), the first-run layout for this
//   frame's client area (window_layout.h); a settings file decides as
//   before, unless its places overlap or reach outside a client area from
//   1280 x 720 up, which then gets the first-run layout; but a file from
//   before a window existed keeps the places it has, and the new window
//   takes the largest room they leave (window_layout.h, placeInRoomLeft);
// - when the client area changes size, the windows are placed again for it
//   (window_layout.h, relayout), from the arrangement the user last made
//   (or the first run's): going back to a size gives back its places;
// - "Reset Layout" (resetInterfaceLayout) applies the first-run layout for
//   the client area in the next frame, and it becomes the arrangement;
// - otherwise every title bar is kept inside the client area, and a window
//   the user moves or resizes makes the current places the arrangement;
// - while the client area is too small to hold a title bar, each window
//   stays where it last was, instead of being pushed off the top left, so
//   neither growing the window again nor the settings file written meanwhile
//   loses it.
// The settings file never gets places that put one window over another:
// while two overlap the library's periodic write waits, and
// settleLayoutForSettings (the interface's teardown, before the context
// writes the file) puts back the last places that were apart.
// Main thread, inside an interface frame (settleLayoutForSettings outside,
// with the context current).
#pragma once

#include <optional>

#include "editor/window_layout.h"

void placeInterfaceWindows();
void resetInterfaceLayout();
void settleLayoutForSettings();
// Where a notice window of at most `width` x `height` goes: over the
// preview's lower part, at its left or right (window_layout.h, noticePlace).
// None before the preview has been placed.
std::optional<PlaceRect> noticeWindowPlace(float width, float height, bool right);
