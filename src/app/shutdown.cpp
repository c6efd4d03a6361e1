#include "app/shutdown.h"

#include <string>

#include "app/playback_clock.h"
#include "editor/interface_context.h"
#include "platform/window.h"
#include "timeline/script_file.h"

namespace {
const char* const kAutosaveFile = "script.autosave.txt";
}

void shutdownWindow() {
    destroyInterfaceContext();
    destroyMainWindow();
}

void saveAutosave() {
    if (!playbackClock.editorMode) return;
    // A failed save is said and the shutdown goes on; the old file stays.
    std::string why;
    if (saveScriptFile(kAutosaveFile, &why) != 0) sayScriptFileFailure("save", kAutosaveFile, why);
}

void shutDown() {
    shutdownWindow();
    saveAutosave();
}
