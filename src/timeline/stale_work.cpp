/*
 * Decides whether the editor's autosave holds newer, different keyframes than the script the
 * player or capture draws, and builds the one-line notices for that case and for the editor's
 * exit. sayStaleWork first compares the two files' modification times. Only when the autosave is
 * newer, or the script is missing, does it load the autosave into the global timeline's keyframe
 * list and compare it with a snapshot of the list drawn. It swaps the drawn list back before
 * deciding.
 */
#include "timeline/stale_work.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "timeline/keyframe_snapshot.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {
const char* const kScript = "script.txt";
const char* const kAutosave = "script.autosave.txt";
}  // namespace

// Equal times count as not newer; a missing script makes any differing autosave newer.
bool autosaveIsNewerWork(const ScriptStamp& script, const ScriptStamp& autosave, bool keyframesDiffer) {
    if (!autosave.exists || !keyframesDiffer) return false;
    return !script.exists || autosave.modifiedNs > script.modifiedNs;
}

std::string staleWorkLine(const char* who, const std::string& scriptWritten, const std::string& autosaveWritten) {
    const std::string drawn = scriptWritten.empty()
                                  ? std::string("the two default keyframes (there is no ") + kScript + ")"
                                  : std::string(kScript) + " (written " + scriptWritten + ")";
    return std::string(who) + ": drawing " + drawn + "; " + kAutosave + ", written " + autosaveWritten +
           ", is newer and holds other keyframes (the editor's work: its Save, or Ctrl+S, puts them in " + kScript +
           ")";
}

std::string unsavedWorkLine(const std::string& holder) {
    return std::string("editor: the keyframes differ from ") + kScript + "; the work is in " + holder +
           " (the player and -capture draw " + kScript + ": Save, or Ctrl+S, puts it there)";
}

// Whole seconds only: the nanoseconds are dropped before conversion to local time.
std::string writtenAt(int64_t modifiedNs) {
    const std::time_t seconds = (std::time_t)(modifiedNs / 1000000000);
    std::tm local = {};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

ScriptStamp scriptStamp(const char* path) {
    ScriptStamp stamp;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    stamp.exists = true;
    stamp.modifiedNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool sayStaleWork(const char* who) {
    const ScriptStamp script = scriptStamp(kScript);
    const ScriptStamp autosave = scriptStamp(kAutosave);
    // The cheap time check runs first, so the autosave is read only when it could be newer.
    if (!autosave.exists || (script.exists && autosave.modifiedNs <= script.modifiedNs)) return false;
    // The autosave's keyframes, read while the list drawn is set aside.
    KeyframeSnapshot drawn;
    drawn.take(timeLine.keyframes);
    std::vector<Keyframe> kept;
    // Swapping with an empty vector sets the drawn list aside and gives loadScriptFile an empty
    // list; the swap back restores it whatever was read.
    kept.swap(timeLine.keyframes);
    const bool read = loadScriptFile(kAutosave);
    // An autosave that fails to read counts as not differing, so nothing is said.
    const bool differ = read && !drawn.matches(timeLine.keyframes);
    timeLine.keyframes.swap(kept);
    if (!autosaveIsNewerWork(script, autosave, differ)) return false;
    const std::string line =
        staleWorkLine(who, script.exists ? writtenAt(script.modifiedNs) : "", writtenAt(autosave.modifiedNs));
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return true;
}
