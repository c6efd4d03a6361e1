// Shutdown after the main loop.
//
// shutdownWindow releases, in this order and only what exists: the interface
// context (its renderer binding's font texture while the GL context is still
// current, its platform binding, then the context itself, which writes
// "imgui.ini" after an editor run), the GL context and the window. Start-up
// also calls it on the window failure path.
//
// shutDown runs shutdownWindow and then, in editor mode, writes the keyframe
// list to "script.autosave.txt" (through a temporary file, so a failed save
// leaves the previous autosave, which it keeps as "script.autosave.txt.bak";
// a failure is said on standard error). It runs after every orderly end of the loop
// and never after a start-up failure. Main thread.
//
// saveAutosave is that last step alone, touching neither the window nor GL:
// after start-up the program also runs it when the display connection breaks.
#pragma once

void shutdownWindow();
void shutDown();
void saveAutosave();
