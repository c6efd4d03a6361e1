// Start-up: from the command line to the first frame.
//
// startUp sets the modes from the command line, makes the window and its GL
// context (player: full screen, cursor hidden; editor: a normal window),
// runs initResources, starts "music.mp3", appends the two default keyframes
// and reads the script ("script.autosave.txt" in editor mode, "script.txt"
// otherwise; a missing file keeps the defaults, a damaged autosave is said on
// standard error: startup_script.h). Editor mode always loops, and ignores
// SIGPIPE, so that a closed terminal pipe never ends it before its autosave.
//
// Every failure is shown in a message box (also on standard error) and ends
// the run: startUp then returns -1 and the program exits with status 0,
// having started no music and written no file. The window failure shows
// "window_init()!" under "error" after releasing what was made; that is also
// what a run without any display ends with. Main thread.
#pragma once

int startUp(int argc, const char* const* argv);

// The GL entry points, shaders, textures, interface context and particle
// cloud, in that order. 0, or -1 after a loader's failure has been shown.
int initResources();
