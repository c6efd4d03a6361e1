// The script file: the keyframe list as plain text.
//
// Format: "%d\n" with the count, then per keyframe "%.2f\t" with the time and
// the 18 values as "%.5f" separated by single spaces, ending in "\n". Reading
// is lenient: any run of white space separates numbers, any form "%f" accepts
// is a number, short data leaves defaults (time 0, values 0.5). Numbers always
// use "." whatever the process locale.
//
// saveScript and loadScript work on a stream the caller opened and closes.
// They touch neither the values the MIDI thread parked nor the undo history:
// a caller that wants a save to hold every value moved before it, or parked
// values to land in the list a load replaces, applies them first
// (pending_values.h). saveScriptFile and loadScriptFile open by name
// through file_replace.h: the save keeps the replaced file as "<name>.bak" and
// never leaves a half-written script; the load takes regular files only.
// Failures come back with a short reason; sayScriptFileFailure says one on
// standard error. Main thread.
#pragma once
#include <cstdio>
#include <string>

// Writes the whole list; 0, or -1 when the stream reports a write error.
int saveScript(FILE* file);
// Replaces the whole list; never changes currentKeyframe.
void loadScript(FILE* file);

// 0 when `path` now holds the list; -1 (old file untouched) otherwise.
int saveScriptFile(const char* path, std::string* why = nullptr);
// True when `path` could be opened and was read; false leaves the list alone.
bool loadScriptFile(const char* path, std::string* why = nullptr);
// One line on standard error: `action` ("save", "read") the file and why not.
void sayScriptFileFailure(const char* action, const char* path, const std::string& why);
