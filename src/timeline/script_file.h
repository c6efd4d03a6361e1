// The script file: the keyframe list as plain text.
//
// Format: "%d\n" with the count, then per keyframe "%.2f\t" with the time and
// the 18 values as "%.5f" separated by single spaces, ending in "\n". Reading
// is lenient: any run of white space separates numbers, any form "%f" accepts
// is a number, short data leaves defaults (time 0, values 0.5). A number that
// is not finite (inf, nan, beyond a float's range) reads as the default too,
// so no such time or value ever enters the list. Numbers always use "."
// whatever the process locale.
//
// saveScript and loadScript work on a stream the caller opened and closes,
// and save or replace the one global list; readScript reads into any list,
// which stays as it was if the read fails part way (loadScript is readScript
// into the global list). None of them touch the values the MIDI thread
// parked or the undo history: a caller that wants a save to hold every value
// moved before it, or parked values to land in the list a load replaces,
// applies them first (pending_values.h). saveScriptFile, readScriptFile and
// loadScriptFile open by name through file_replace.h: the save keeps the
// replaced file as "<name>.bak" and never leaves a half-written script; the
// reads take regular files only. Failures come back with a short reason;
// sayScriptFileFailure says one on standard error; the reads say non-finite
// numbers there, once per read with the first line that held one.
//
// keyframeLines and readKeyframeLines are the keyframe lines alone, for the
// clipboard: the same line format, read strictly (each line a time and 18
// finite numbers; blank lines skipped; a count line first is allowed when it
// matches), since text that is anything else must be refused. Main thread.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "timeline/keyframe.h"

// What a load met besides the keyframes: lines holding non-finite numbers.
struct ScriptReadNotes {
    int nonFiniteLines = 0;
    int firstNonFiniteLine = 0;
    int lastNonFiniteLine = 0;
};

// Writes the whole list; 0, or -1 when the stream reports a write error.
int saveScript(FILE* file);
// Replaces `keys` with the keyframes read.
void readScript(FILE* file, std::vector<Keyframe>* keys, ScriptReadNotes* notes = nullptr);
// Replaces the whole list; never changes currentKeyframe.
void loadScript(FILE* file, ScriptReadNotes* notes = nullptr);

// 0 when `path` now holds the list; -1 (old file untouched) otherwise.
int saveScriptFile(const char* path, std::string* why = nullptr);
// True when `path` could be opened and was read into `keys`; false leaves them alone.
bool readScriptFile(const char* path, std::vector<Keyframe>* keys, std::string* why = nullptr);
// The same into the global list.
bool loadScriptFile(const char* path, std::string* why = nullptr);
std::string keyframeLines(const std::vector<Keyframe>& keys);
// 0 with the keyframes read; -1 (nothing changed) with why the text is no keyframes.
int readKeyframeLines(const std::string& text, std::vector<Keyframe>* keys, std::string* why);

// One line on standard error: `action` ("save", "read") the file and why not.
void sayScriptFileFailure(const char* action, const char* path, const std::string& why);
