#include "app/shutdown.h"

#include "app/autosave.h"
#include "editor/interface_context.h"
#include "editor/track_window.h"
#include "platform/window.h"

void shutdownWindow() {
    destroyInterfaceContext();
    destroyMainWindow();
}

void shutDown() {
    saveAutosave();
    shutdownWindow();
    stopTrackWorkers();
}
