#include "app/startup_script.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {
const char* const kAutosave = "script.autosave.txt";

void sayDamagedAutosave(const std::string& why) {
    fprintf(stderr, "script: \"%s\" %s; the exit autosave keeps it as \"%s.bak\"\n", kAutosave, why.c_str(), kAutosave);
    fflush(stderr);
}
}  // namespace

void loadStartupScript(bool editorMode) {
    applyPendingValues();  // controller values that came before the list land in the list it replaces
    if (!editorMode) {
        loadScriptFile("script.txt");
        return;
    }
    struct stat st;
    bool exists = lstat(kAutosave, &st) == 0;
    std::string why;
    if (!loadScriptFile(kAutosave, &why)) {
        if (exists) sayDamagedAutosave("could not be read (" + why + "); starting from the default keyframes");
        return;
    }
    if (timeLine.keyframes.empty()) sayDamagedAutosave("holds no keyframe");
}
