#include "app/live_reload.h"

#include <cstdio>
#include <string>
#include <vector>

#include "gpu/reload_log.h"
#include "gpu/resource_generation.h"
#include "gpu/shader_reload.h"
#include "gpu/texture_reload.h"
#include "platform/file_watch.h"

static bool watching = false;

void startLiveReload() {
    char reason[512];
    for (const char* folder : {"shaders", "textures"}) {
        if (watchFolder(folder, reason, sizeof reason) == 0) {
            watching = true;
        } else {
            fprintf(stderr, "Live editing: %s\n", reason);
        }
    }
}

// A failure that is new or changed is told on standard error too, for a run from a terminal.
static void tellNewEntries(const std::vector<ReloadLogEntry>& before) {
    for (const ReloadLogEntry& entry : reloadLogEntries()) {
        bool known = false;
        for (const ReloadLogEntry& old : before)
            if (old.name == entry.name && old.text == entry.text) known = true;
        if (!known) fprintf(stderr, "Shader Log: %s\n", entry.text.c_str());
    }
}

void pollLiveReload() {
    if (!watching) return;
    std::vector<FileChange> changes = takeFileChanges();
    if (changes.empty()) return;
    const std::vector<ReloadLogEntry> before = reloadLogEntries();
    for (const FileChange& change : changes) {
        if (change.folder == "shaders") reloadShaderFile(change.name.c_str());
        if (change.folder == "textures") reloadTextureFile(change.name.c_str());
    }
    tellNewEntries(before);
    // Also after a failed build: the log window changed.
    bumpGpuResourceGeneration();
}
