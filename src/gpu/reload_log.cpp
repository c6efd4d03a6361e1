#include "gpu/reload_log.h"

static std::vector<ReloadLogEntry> entries;

void setReloadLogEntry(const char* name, const char* text) {
    for (ReloadLogEntry& e : entries) {
        if (e.name == name) {
            e.text = text;
            return;
        }
    }
    entries.push_back({name, text});
}

void clearReloadLogEntry(const char* name) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            entries.erase(entries.begin() + (long)i);
            return;
        }
    }
}

bool hasReloadLogEntry(const char* name) {
    for (const ReloadLogEntry& e : entries)
        if (e.name == name) return true;
    return false;
}

const std::vector<ReloadLogEntry>& reloadLogEntries() { return entries; }

void clearReloadLog() { entries.clear(); }
