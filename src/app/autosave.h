// The editor's autosave, "script.autosave.txt": the keyframe list written at
// every orderly end of an editor run (the exit autosave, before anything
// else of the shutdown) and every so often while editing
// (periodic_autosave.h).
//
// writeAutosave applies the values the MIDI thread parked, then writes the
// list through a temporary file (file_replace.h). The first write of a run
// keeps the file it replaces as "script.autosave.txt.bak"; later writes of
// the same run leave that backup alone, so it stays the autosave the run
// started from (a damaged one included) however often the run writes.
//
// saveAutosave is the exit autosave (editor mode only). When the autosave is
// refused (a file this user may not write, a folder gone), the list goes to
// "script.autosave.recovered-<date>-<time>-<pid>.txt" beside it, written the
// same way, and standard error names that file; the edits are never dropped
// silently. Either way, when the list differs from "script.txt" (what the
// player and -capture draw), one more line says which file holds the work. It touches neither the window nor GL, so it also runs when the
// display connection breaks. Main thread.
#pragma once
#include <ctime>
#include <string>

// 0, or -1 with why (the old file untouched).
int writeAutosave(std::string* why);
void saveAutosave();

// Forgets that this run wrote the autosave (for tests).
void resetAutosaveRun();
// "script.autosave.recovered-20240517-134501-4242.txt" for that local time and process.
std::string recoveredAutosaveName(std::time_t when, int pid);
