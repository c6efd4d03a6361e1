// The editor frame: one Dear ImGui frame with its five windows.
//
// Runs in editor mode only, once per pass of the main loop, right after the
// renderer has drawn the demonstration and copied it into "renderTarget"
// (or left it as it was): new frame, the windows' placement, "Timeline
// Window", "Preview Window", "Keyframe Values Window", "Current Values
// Window", "Track Window", end of frame, then the interface painted over the
// whole client area (the window is cleared first, so the demonstration
// survives only in the preview). The painting, the costly part on a software
// renderer, is left out when nothing could have changed: the preview was not
// drawn, no input arrived, no kept picture was painted anew (kept_drawing.h)
// and the interface's draw data are those last painted (interface_change.h);
// the window then still shows that picture.
// Main thread, GL context current, interface context created
// (interface_context.h).
#pragma once

enum class EditorFrameResult {
    Painted,    // the back buffer holds the new picture: swap it in
    Unchanged,  // nothing painted, the window already shows this picture
    Failed,     // the preview could not obtain "renderTarget" (after its message box)
};

// `mustPaint`: the preview was drawn anew or input arrived, so paint in any case.
// On Failed the frame was cut short and the main loop ends without a swap.
EditorFrameResult runEditorFrame(bool mustPaint);

// The frame painted whatever changed; false as Failed above.
bool drawEditorFrame();
