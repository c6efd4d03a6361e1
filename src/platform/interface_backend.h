// The editor interface's platform binding: Dear ImGui's SDL2 backend behind
// plain calls, so that no subsystem sees an SDL type. The OpenGL2 renderer
// binding is used directly by the editor (it needs no platform types).
// Main thread, while a Dear ImGui context exists and is current; each call
// does nothing when the binding is not initialised.
#pragma once
#include "platform/window.h"

// Initialises the SDL2 binding for the main window and its context; false
// when there is no window or it is initialised already.
bool interfaceBackendInit();
void interfaceBackendShutdown();
// Feeds one event to the interface's input state (mouse, wheel, keys, text).
void interfaceBackendProcessEvent(const WindowEvent& event);
// Display size, frame time, mouse position and cursor shape for a new frame.
// The position is the binding's, unless a motion event came later than what
// the binding could read: a pointer warped to a place (by a tool or a remote
// desktop, during a drag too) is taken from its motion events.
void interfaceBackendNewFrame();
// True in the frame whose left-button press the system counted as the second
// click of a double click. The system times clicks as they arrive, so this
// holds however long frames take; the interface's own double click needs two
// presses in frames less than 0.3 s apart, which a slow renderer never gives.
bool interfaceBackendDoubleClicked();
// The left-button presses of the last new frame (those the system delivered
// before it), up to `most` of them as seconds on the system's event clock
// (only differences mean anything); returns how many. A slow frame can hold
// several presses, and each keeps the time it was made at, which a button
// tapped on the beat needs.
int interfaceBackendLeftPresses(double* seconds, int most);
