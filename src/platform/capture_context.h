// The capture's OpenGL context: a compatibility context like the main
// window's, on a small window that is never shown, for drawing off screen.
//
// The capture draws into a framebuffer object of its own size, so the
// window's size and visibility do not matter; it exists because the context
// needs one. Needs a display (an X server; Xvfb will do), as the player does.
// glProcAddress (window.h) answers while this context is current.
// Main thread only; false / nothing on failure, with the failed call named.
#pragma once

// Makes the hidden window and its context current. False after releasing
// what was made; `failedStep` then names the call that failed.
bool createCaptureContext(const char** failedStep);
// Releases the context and the window, whichever exist; safe to call twice.
void destroyCaptureContext();
// Reads and drops the window system's pending events, so none pile up.
void drainCaptureEvents();
