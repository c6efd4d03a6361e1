// Never drawing stale work silently. The player and -capture draw
// "script.txt"; the editor works in "script.autosave.txt" and writes
// "script.txt" only on Save. So a piece edited and not saved would play or
// render its older keyframes without a word.
//
// The rule: when the autosave exists, is newer than the script (or there is
// no script, so the two default keyframes are drawn), and its keyframes
// differ from those drawn, the player and -capture say so in one line on
// standard error: which file they draw, and when the other was written.
// Nothing is chosen for the user: the script is drawn as always. The editor,
// ending with the list unsaved, says which file holds the work.
//
// autosaveIsNewerWork and the lines are pure; sayStaleWork reads the two
// files' times and the autosave's keyframes (set aside: the list drawn is
// untouched). Main thread.
#pragma once
#include <cstdint>
#include <string>

struct ScriptStamp {
    bool exists = false;
    int64_t modifiedNs = 0;  // last modification, nanoseconds since the epoch
};

bool autosaveIsNewerWork(const ScriptStamp& script, const ScriptStamp& autosave, bool keyframesDiffer);
// `who` draws script.txt, written `scriptWritten` ("" when missing); the
// autosave was written `autosaveWritten`.
std::string staleWorkLine(const char* who, const std::string& scriptWritten, const std::string& autosaveWritten);
// The editor's line at exit, the list differing from script.txt: `holder` holds the work.
std::string unsavedWorkLine(const std::string& holder);
// "2024-05-17 13:45:02", local time.
std::string writtenAt(int64_t modifiedNs);

ScriptStamp scriptStamp(const char* path);
// After the script the player or capture draws was loaded: says the line
// when the rule holds. True when it did.
bool sayStaleWork(const char* who);
