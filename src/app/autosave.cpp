#include "app/autosave.h"

#include <unistd.h>

#include <cstdio>

#include "editor/script_commands.h"
#include "playback/playback_clock.h"
#include "timeline/file_replace.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline/stale_work.h"

namespace {
const char* const kAutosaveFile = "script.autosave.txt";
bool writtenThisRun = false;
}  // namespace

int writeAutosave(std::string* why) {
    applyPendingValues();  // values moved since the frame's apply belong in the file
    const BackupRule rule = writtenThisRun ? BackupRule::LeaveBackup : BackupRule::KeepReplaced;
    if (replaceFile(kAutosaveFile, saveScript, why, rule) != 0) return -1;
    writtenThisRun = true;
    return 0;
}

void resetAutosaveRun() { writtenThisRun = false; }

std::string recoveredAutosaveName(std::time_t when, int pid) {
    std::tm local = {};
    localtime_r(&when, &local);
    char name[96];
    std::snprintf(name, sizeof name, "script.autosave.recovered-%04d%02d%02d-%02d%02d%02d-%d.txt", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, pid);
    return name;
}

namespace {
// The player and -capture draw script.txt: with the list unsaved, the user
// learns where the work is.
void sayWhereTheWorkIs(const std::string& holder) {
    if (!listDiffersFromScript()) return;
    std::fprintf(stderr, "%s\n", unsavedWorkLine(holder).c_str());
}
}  // namespace

void saveAutosave() {
    if (!playbackClock.editorMode) return;
    std::string why;
    if (writeAutosave(&why) == 0) {
        sayWhereTheWorkIs(kAutosaveFile);
        std::fflush(stderr);
        return;
    }
    // Written before anything is said: a terminal gone must not cost the edits.
    const std::string recovered = recoveredAutosaveName(std::time(nullptr), (int)getpid());
    std::string recoveredWhy;
    const bool kept = saveScriptFile(recovered.c_str(), &recoveredWhy) == 0;
    sayScriptFileFailure("save", kAutosaveFile, why);
    if (kept) {
        std::fprintf(stderr, "script: the keyframes were saved to \"%s\" instead\n", recovered.c_str());
        sayWhereTheWorkIs(recovered);
    } else {
        sayScriptFileFailure("save", recovered.c_str(), recoveredWhy);
    }
    std::fflush(stderr);
}
