// The main window's procedure: what every window event does.
//
// The main loop hands it each event it drains, in order. Two stages: first,
// while the interface context exists, the interface binding reads the event
// (mouse, wheel, keys, typed text); then the program's own handling:
//   close request            post the quit
//   resized                  clientRect = the client area; viewport (0, 0, width, |height|)
//   key down, no Alt held    Escape posts the quit; Space toggles playback; B moves the
//                            clock to the selected keyframe and seeks there; M / N select
//                            the next / previous keyframe. Auto-repeats fire again.
//                            In the editor Ctrl+Z undoes a keyframe edit, Ctrl+Shift+Z
//                            and Ctrl+Y redo, Ctrl+S saves "script.txt" as "Save" does
//                            (the letters are no shortcut of their own).
//                            The Track Window's keys, editor only and never while a
//                            text field has the keyboard: Delete, Left / Right (with
//                            Shift a bar), Ctrl+A / C / X / V, "[", "]", L.
// A key pressed with Alt held is the system-key case: no shortcut. The same in
// both modes. Main thread only; it keeps no state but the posted quit.
#pragma once
#include "platform/window.h"

void windowProcedure(const WindowEvent& event);

// Stores the client rectangle and, when the GL context is current, sets the
// viewport. Start-up calls it once with the first size after showing.
void resizeClientArea(int width, int height);

// The quit posted by Escape or a close request. Like a quit message in a
// queue, it is taken once: takePostedQuit reports it and clears it.
bool takePostedQuit();
void postQuit();

// Once a pass, after the events are drained and before the interface frame:
// the editor's interface takes its share of the queued input, and the
// program's keys act on the key presses in it, in order. True when queued
// input was there (the pass then shows a frame and does not rest, so what
// still waits comes through). Does nothing in the player.
bool takeFrameInput();
