// The reload log: what went wrong the last time each file was built again
// while the editor runs, one entry per file name ("main.flsl", "code.png").
//
// The text of an entry is what start-up would have shown in its message box
// for that file (a compile or link failure: the driver's log, a line break
// and the file name). A later good build of the file clears its entry, so
// the log holds only what is still wrong. The editor's "Shader Log" window
// shows it. Main thread.
#pragma once
#include <string>
#include <vector>

struct ReloadLogEntry {
    std::string name;
    std::string text;
};

// Sets the file's entry, replacing an older one in its place.
void setReloadLogEntry(const char* name, const char* text);
void clearReloadLogEntry(const char* name);
bool hasReloadLogEntry(const char* name);
// Oldest first.
const std::vector<ReloadLogEntry>& reloadLogEntries();
void clearReloadLog();
