// The editor interface's platform binding: Dear ImGui's SDL2 backend behind
// plain calls, so that no subsystem sees an SDL type. The OpenGL2 renderer
// binding is used directly by the editor (it needs no platform types).
// Main thread, while a Dear ImGui context exists and is current; each call
// does nothing when the binding is not initialised.
//
// With `queueInput` (the editor) no key or click is lost however slow the
// frames: keys, buttons, the pointer, the wheel and text wait in a queue,
// and each frame takes its share of it in order (input_queue.h). The key
// presses of a share are given to the caller, so that the program's own
// keys act in the frame in which the interface sees them, and both agree on
// who has the keyboard. Without it (the player, where no interface frame
// runs) the binding takes every event as it comes.
#pragma once
#include "platform/window.h"

// Initialises the SDL2 binding for the main window and its context; false
// when there is no window or it is initialised already.
bool interfaceBackendInit(bool queueInput);
void interfaceBackendShutdown();
// True while the input goes through the queue.
bool interfaceInputQueued();
// Feeds one event to the interface's input (mouse, wheel, keys, text): to
// the queue, or straight to the binding.
void interfaceBackendProcessEvent(const WindowEvent& event);
// Takes the coming frame's share of the queue (`typing`: a text field has
// the keyboard after the frames before) and hands it to the interface's
// input state; the key presses in it (auto-repeats included), up to `most`,
// go to `keyPresses`, in order. Returns how many. Once before each new frame;
// a new frame that comes without it takes a share itself.
int interfaceBackendTakeFrameInput(bool typing, WindowEvent* keyPresses, int most);
// True while queued input waits for later frames.
bool interfaceInputWaiting();
// Display size, frame time, mouse position and cursor shape for a new frame.
// The position is the binding's, unless a place handed from the queue is
// newer than what the binding could read: a pointer warped to a place (by a
// tool or a remote desktop, during a drag too), or a click whose later moves
// still wait.
void interfaceBackendNewFrame();
// True in the frame whose share held a left-button press the system counted
// as the second click of a double click. The system times clicks as they
// arrive, so this holds however long frames take; the interface's own double
// click needs two presses in frames less than 0.3 s apart, which a slow
// renderer never gives.
bool interfaceBackendDoubleClicked();
// The left-button presses of the frame's share, up to `most` of them as
// seconds on the system's event clock (only differences mean anything);
// returns how many. Each keeps the time it was made at, however late its
// frame, which a button tapped on the beat needs.
int interfaceBackendLeftPresses(double* seconds, int most);
