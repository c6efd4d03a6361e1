/*
 * Keeps the Track Window's view, loop and its Snap, Snap to and Follow switches as one entry in
 * ImGui's settings file. registerTrackSession adds a handler that accepts only the Session entry.
 * Each line of that entry is parsed by readTrackSessionLine into a copy of the current state, then
 * copied back into the shared `track`. Writing emits the header followed by trackSessionText.
 */
#include "editor/track_session.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "playback/music.h"

namespace {

const char* const kTypeName = "Track";
const char* const kEntryName = "Session";

// The text after "key=", or null for another key.
const char* valueOf(const char* line, const char* key) {
    const size_t length = std::strlen(key);
    // The '=' must follow the key directly, so the key "Snap" does not take a "SnapTo=grid" line:
    // there line[4] is 'T'.
    if (std::strncmp(line, key, length) != 0 || line[length] != '=') return nullptr;
    return line + length + 1;
}

// A 0 or 1 alone on the rest of the line.
bool readSwitch(const char* text, bool* out) {
    int value = -1, used = 0;
    // %n counts the characters the number used, so the rest of the line can be checked next; any
    // value but 0 or 1 is refused.
    if (std::sscanf(text, "%d%n", &value, &used) != 1 || (value != 0 && value != 1)) return false;
    // Only whitespace may follow: "1\r\n" reads, "1 x" does not, and *out stays untouched on
    // failure.
    if (std::strspn(text + used, " \t\r\n") != std::strlen(text + used)) return false;
    *out = value == 1;
    return true;
}

// The shortest text that reads back as the same double.
std::string sessionNumber(double value) {
    char text[40];
    // Tries 6 to 17 significant digits and keeps the first text that strtod turns back into
    // exactly `value`: 0.1 stops at "0.1".
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

void* openSessionEntry(ImGuiContext*, ImGuiSettingsHandler*, const char* name) {
    static int entry;  // any non-null pointer marks the entry as ours
    // The pointer is only a marker: a non-null result makes ImGui pass this entry's lines to
    // readSessionLine, which ignores it.
    return std::strcmp(name, kEntryName) == 0 ? (void*)&entry : nullptr;
}

void readSessionLine(ImGuiContext*, ImGuiSettingsHandler*, void*, const char* line) {
    // Starting from the current state means a line changes only its own part; a line that does not
    // read returns before `track` is touched.
    TrackSession session = currentTrackSession();
    if (!readTrackSessionLine(line, &session)) return;
    track.view = session.view;
    track.loop = session.loop;
    track.snap = session.snap;
    track.snapToBeats = session.snapToBeats;
    track.follow = session.follow;
}

void writeSession(ImGuiContext*, ImGuiSettingsHandler*, ImGuiTextBuffer* out) {
    out->appendf("[%s][%s]\n%s\n", kTypeName, kEntryName, trackSessionText(currentTrackSession()).c_str());
}

}  // namespace

bool readTrackSessionLine(const char* line, TrackSession* session) {
    int used = 0;
    if (const char* text = valueOf(line, "View")) {
        double start = 0, secondsPerPixel = 0;
        if (std::sscanf(text, "%lf %lf%n", &start, &secondsPerPixel, &used) != 2) return false;
        // A zero scale is accepted: fitView later reads it as the whole piece across the window.
        if (!std::isfinite(start) || !std::isfinite(secondsPerPixel) || secondsPerPixel < 0) return false;
        session->view = TrackView{start, secondsPerPixel};
        return true;
    }
    if (const char* text = valueOf(line, "Loop")) {
        double start = 0, end = 0;
        int on = -1;
        if (std::sscanf(text, "%lf %lf %d%n", &start, &end, &on, &used) != 3) return false;
        // A loop must be finite with its end after its start, so "Loop=5 5 1" is refused; a line
        // that reads also marks the loop as placed.
        if (!std::isfinite(start) || !std::isfinite(end) || !(end > start) || (on != 0 && on != 1)) return false;
        session->loop.start = start;
        session->loop.end = end;
        session->loop.set = true;
        session->loop.on = on == 1;
        return true;
    }
    if (const char* text = valueOf(line, "Snap")) return readSwitch(text, &session->snap);
    if (const char* text = valueOf(line, "SnapTo")) {
        const size_t word = std::strcspn(text, " \t\r\n");
        if (std::strspn(text + word, " \t\r\n") != std::strlen(text + word)) return false;
        if (word == 4 && std::strncmp(text, "grid", 4) == 0) session->snapToBeats = false;
        else if (word == 5 && std::strncmp(text, "beats", 5) == 0) session->snapToBeats = true;
        else return false;
        return true;
    }
    if (const char* text = valueOf(line, "Follow")) return readSwitch(text, &session->follow);
    return false;
}

std::string trackSessionText(const TrackSession& session) {
    std::string lines = "View=" + sessionNumber(session.view.start) + " " + sessionNumber(session.view.secondsPerPixel) + "\n";
    // An unset loop is not written, so on reading the loop keeps whatever the current state holds.
    if (session.loop.set)
        lines += "Loop=" + sessionNumber(session.loop.start) + " " + sessionNumber(session.loop.end) + " " +
                 (session.loop.on ? "1" : "0") + "\n";
    lines += std::string("Snap=") + (session.snap ? "1" : "0") + "\n";
    lines += std::string("SnapTo=") + (session.snapToBeats ? "beats" : "grid") + "\n";
    lines += std::string("Follow=") + (session.follow ? "1" : "0") + "\n";
    return lines;
}

TrackSession currentTrackSession() {
    TrackSession session;
    session.view = track.view;
    session.loop = track.loop;
    session.snap = track.snap;
    session.snapToBeats = track.snapToBeats;
    session.follow = track.follow;
    return session;
}

void resumeTrackSession() {
    if (track.loop.set && track.loop.on) jumpToTime(track.loop.start);
}

void registerTrackSession() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || ImGui::FindSettingsHandler(kTypeName) != nullptr) return;
    ImGuiSettingsHandler handler;
    handler.TypeName = kTypeName;
    handler.TypeHash = ImHashStr(kTypeName);
    handler.ReadOpenFn = openSessionEntry;
    handler.ReadLineFn = readSessionLine;
    handler.WriteAllFn = writeSession;
    context->SettingsHandlers.push_back(handler);
}
