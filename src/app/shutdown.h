// Shutdown after the main loop.
//
// shutdownWindow releases, in this order and only what exists: the interface
// context (its renderer binding's font texture while the GL context is still
// current, its platform binding, then the context itself, which writes
// "imgui.ini" after an editor run), the GL context and the window. Start-up
// also calls it on the window failure path.
//
// shutDown first writes, in editor mode, the keyframe list to
// "script.autosave.txt" (autosave.h), before anything that could fail or
// block at exit, then runs shutdownWindow, then ends the editor's music
// workers (a detection still hearing a long piece stops within milliseconds
// rather than keeping the process alive after its window is gone). It runs
// after every orderly end of the loop and never after a start-up failure.
// Main thread.
#pragma once

void shutdownWindow();
void shutDown();
