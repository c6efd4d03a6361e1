#include "app/shutdown.h"

#include "app/playback_clock.h"
#include "editor/interface_context.h"
#include "platform/window.h"
#include "timeline/script_file.h"

void shutdownWindow() {
    destroyInterfaceContext();
    destroyMainWindow();
}

void saveAutosave() {
    // A failed save is not reported: the shutdown goes on, the old file stays.
    if (playbackClock.editorMode) saveScriptFile("script.autosave.txt");
}

void shutDown() {
    shutdownWindow();
    saveAutosave();
}
