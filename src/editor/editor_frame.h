// The editor frame: one Dear ImGui frame with its five windows.
//
// Runs in editor mode only, once per pass of the main loop, right after the
// renderer has drawn the demonstration and copied it into "renderTarget":
// new frame, the windows' placement, "Timeline Window", "Preview Window",
// "Keyframe Values Window", "Current Values Window", "Track Window", end of
// frame, then the interface drawn over the whole client area (the window is
// cleared first, so the demonstration survives only in the preview). Main thread, GL context current, interface
// context created (interface_context.h).
#pragma once

// False when the preview could not obtain "renderTarget" (after its message
// box): the frame is cut short there and the main loop ends without a swap.
bool drawEditorFrame();
