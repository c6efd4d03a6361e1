// Placement of the editor's five windows, once per interface frame.
//
// placeInterfaceWindows runs right after ImGui::NewFrame, before any window
// is drawn. It opens and closes each window once, empty, in the order the
// frame draws them (the windows' own code then appends to them), so that it
// can give each a position before the library places it:
// - on first use (no "imgui.ini" entry), the first-run layout for this
//   frame's client area (window_layout.h); a settings file decides as before;
// - afterwards, every title bar is kept inside the client area;
// - while the client area is too small to hold a title bar, each window
//   stays where it last was, instead of being pushed off the top left, so
//   neither growing the window again nor the settings file written meanwhile
//   loses it.
// Main thread, inside an interface frame.
#pragma once

void placeInterfaceWindows();
