// "Save" and "Load" of "script.txt" as the editor runs them (the timeline
// window's buttons, Ctrl+S), and what the Track Window's top row says of them.
//
// Both first apply the values the MIDI thread parked (a save holds every
// value moved before it; a load replaces the list they landed in), then save
// or load through script_file.h. A save that fails is also said on standard
// error with why; a load that finds no file changes nothing there, as before.
// After each, one line for the user goes to the Track Window's status line
// (sayInTrack) and stays in scriptCommandNote(): "saved script.txt: 102
// keyframes, 12:41", "could not save script.txt: Permission denied".
//
// listDiffersFromScript tells whether the list differs from "script.txt" as
// last saved or loaded; before either, from the file as the first call finds
// it (read aside, the list untouched; no file: it differs). Main thread.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>

struct ScriptNote {
    std::string text;  // empty before the first save or load
    bool failed = false;
};

void saveScriptCommand();
void loadScriptCommand();
const ScriptNote& scriptCommandNote();
bool listDiffersFromScript();

// The line after a save or load that worked: "saved script.txt: 1 keyframe, 09:05".
std::string scriptDoneText(const char* action, const char* file, size_t keyframes, const std::tm& when);
// The line after one that failed: "could not save script.txt: No space left on device".
std::string scriptFailedText(const char* action, const char* file, const std::string& why);
// Forgets the notes and the file's list (for tests).
void resetScriptCommands();
