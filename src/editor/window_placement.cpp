#include "editor/window_placement.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "editor/window_layout.h"

namespace {

const char* const kWindowTitles[kInterfaceWindowCount] = {
    "Timeline Window", "Preview Window", "Keyframe Values Window", "Current Values Window", "Track Window",
};

struct Placed {
    bool seen;
    bool fromSettings;  // the settings file had a place for it
    ImVec2 position;  // as last drawn
    ImVec2 size;
    ImVec2 reachable;  // the last position drawn while the title bar fitted
};

// Places of the five windows and the client area they were made for.
struct Arrangement {
    bool held = false;
    PlaceRect rects[kInterfaceWindowCount];
    float width = 0.0f;
    float height = 0.0f;
};

struct Placement {
    Placed placed[kInterfaceWindowCount];
    Arrangement arrangement;  // as the user (or the first run) made it: what a resize scales
    Arrangement lastApart;    // the last places drawn with no window over another
    ImVec2 lastArea;
    bool checkedStart = false;
    bool resetAsked = false;
    const char* settingsFile = nullptr;  // the library's, held back while windows overlap
};

Placement state;

// The timeline window's widest row of buttons, measured in this font.
float timelineWidth(const ImGuiStyle& style) {
    const char* const labels[] = {"Previous (N)", "Next (M)", "Add Keyframe", "Delete Keyframe", "Save", "Load"};
    const int count = sizeof labels / sizeof labels[0];
    float width = 2.0f * style.WindowPadding.x + (count - 1) * style.ItemSpacing.x;
    for (const char* label : labels) width += ImGui::CalcTextSize(label).x + 2.0f * style.FramePadding.x;
    return width;
}

LayoutMetrics metrics() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float frame = ImGui::GetFrameHeight();
    const float padding = 2.0f * style.WindowPadding.y;
    LayoutMetrics m;
    m.titleHeight = frame;
    m.timelineWidth = timelineWidth(style);
    m.timelineHeight = frame + padding + 5.0f * frame + 4.0f * style.ItemSpacing.y;
    // Nine 18-pixel sliders 8 apart, two rows of 160 (the value windows' own spacing).
    m.valuesWidth = 2.0f * style.WindowPadding.x + 9.0f * 18.0f + 8.0f * 8.0f;
    m.valuesHeight = frame + padding + 2.0f * 160.0f + 8.0f;
    m.previewWidth = 2.0f * style.WindowPadding.x + kPreviewImageWidth;
    m.previewHeight = frame + padding + kPreviewImageHeight;
    m.trackMinHeight = 240.0f;
    m.gap = 4.0f;
    return m;
}

void currentRects(PlaceRect out[kInterfaceWindowCount]) {
    for (int i = 0; i < kInterfaceWindowCount; ++i) {
        const Placed& p = state.placed[i];
        out[i] = {p.position.x, p.position.y, p.size.x, p.size.y};
    }
}

void hold(Arrangement* a, const PlaceRect rects[kInterfaceWindowCount], ImVec2 area) {
    a->held = true;
    for (int i = 0; i < kInterfaceWindowCount; ++i) a->rects[i] = rects[i];
    a->width = area.x;
    a->height = area.y;
}

bool sameArea(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

// The places to give every window this frame, when something calls for it:
// a new client area, "Reset Layout", or a start from a settings file whose
// places overlap or reach outside. False: the windows stay where they are.
bool targetsForFrame(ImVec2 area, PlaceRect targets[kInterfaceWindowCount]) {
    const LayoutMetrics m = metrics();
    if (state.resetAsked) {
        state.resetAsked = false;
        firstRunLayout(area.x, area.y, m, targets);
        hold(&state.arrangement, targets, area);
        return true;
    }
    if (!sameArea(area, state.lastArea) && state.arrangement.held) {
        relayout(state.arrangement.rects, state.arrangement.width, state.arrangement.height, area.x, area.y, m,
                 targets);
        return true;
    }
    if (!state.checkedStart) {
        state.checkedStart = true;
        PlaceRect current[kInterfaceWindowCount];
        currentRects(current);
        const bool roomy = area.x >= kApartWidth && area.y >= kApartHeight;
        if (roomy && (!windowsApart(current) || !windowsInside(current, area.x, area.y))) {
            // A settings file from before a window existed keeps its places;
            // the new window goes where they leave room.
            bool fresh[kInterfaceWindowCount];
            bool anyFresh = false, anyKnown = false;
            for (int i = 0; i < kInterfaceWindowCount; ++i) {
                fresh[i] = !state.placed[i].fromSettings;
                anyFresh = anyFresh || fresh[i];
                anyKnown = anyKnown || !fresh[i];
            }
            for (int i = 0; i < kInterfaceWindowCount; ++i) targets[i] = current[i];
            if (!anyFresh || !anyKnown || !placeInRoomLeft(targets, fresh, area.x, area.y, m))
                firstRunLayout(area.x, area.y, m, targets);
            hold(&state.arrangement, targets, area);
            return true;
        }
        hold(&state.arrangement, current, area);
    }
    return false;
}

// The library writes its settings file a few seconds after a window moved;
// while any two of the five overlap, that waits until they are apart again.
void holdSettingsWhileOverlapping() {
    ImGuiIO& io = ImGui::GetIO();
    if (!state.settingsFile) state.settingsFile = io.IniFilename;
    if (!state.settingsFile) return;  // a run that keeps no settings
    PlaceRect current[kInterfaceWindowCount];
    currentRects(current);
    if (!windowsApart(current)) {
        io.IniFilename = nullptr;  // the library then only raises WantSaveIniSettings
        return;
    }
    hold(&state.lastApart, current, io.DisplaySize);
    io.IniFilename = state.settingsFile;
    if (io.WantSaveIniSettings) {
        ImGui::SaveIniSettingsToDisk(state.settingsFile);
        io.WantSaveIniSettings = false;
    }
}

}  // namespace

void placeInterfaceWindows() {
    const ImVec2 area = ImGui::GetIO().DisplaySize;
    const float titleHeight = ImGui::GetFrameHeight();
    const bool fits = titleBarFits(area.x, area.y, titleHeight);
    PlaceRect layout[kInterfaceWindowCount];
    bool firstUse = false;
    for (const Placed& p : state.placed) firstUse = firstUse || !p.seen;
    if (firstUse) firstRunLayout(area.x, area.y, metrics(), layout);
    PlaceRect targets[kInterfaceWindowCount];
    const bool retarget = !firstUse && fits && targetsForFrame(area, targets);

    PlaceRect before[kInterfaceWindowCount];
    currentRects(before);
    for (int i = 0; i < kInterfaceWindowCount; ++i) {
        Placed& p = state.placed[i];
        if (!p.seen) {
            p.fromSettings = ImGui::FindWindowSettings(ImHashStr(kWindowTitles[i])) != nullptr;
            // Only a window the settings file does not know takes these.
            ImGui::SetNextWindowPos(ImVec2(layout[i].x, layout[i].y), ImGuiCond_FirstUseEver);
            ImGui::SetNextWindowSize(ImVec2(layout[i].w, layout[i].h), ImGuiCond_FirstUseEver);
        } else if (retarget) {
            ImGui::SetNextWindowPos(ImVec2(targets[i].x, targets[i].y), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(targets[i].w, targets[i].h), ImGuiCond_Always);
        } else if (!fits) {
            // A position given here is one the library does not clamp.
            ImGui::SetNextWindowPos(p.reachable, ImGuiCond_Always);
        } else {
            PlacePoint kept = keepTitleBarInside({p.position.x, p.position.y}, p.size.x, area.x, area.y, titleHeight);
            if (kept.x != p.position.x || kept.y != p.position.y)
                ImGui::SetNextWindowPos(ImVec2(kept.x, kept.y), ImGuiCond_Always);
        }
        ImGui::Begin(kWindowTitles[i]);
        p.position = ImGui::GetWindowPos();
        p.size = ImGui::GetWindowSize();
        if (fits || !p.seen) p.reachable = p.position;
        p.seen = true;
        ImGui::End();
    }
    if (!firstUse && fits) {
        // A window moved or resized by the user: this is their arrangement now.
        PlaceRect after[kInterfaceWindowCount];
        currentRects(after);
        bool moved = false;
        for (int i = 0; i < kInterfaceWindowCount; ++i)
            moved = moved || after[i].x != before[i].x || after[i].y != before[i].y || after[i].w != before[i].w ||
                    after[i].h != before[i].h;
        if (moved && !retarget && sameArea(area, state.lastArea)) hold(&state.arrangement, after, area);
        state.lastArea = area;
    }
    holdSettingsWhileOverlapping();
}

void resetInterfaceLayout() { state.resetAsked = true; }

void settleLayoutForSettings() {
    if (!ImGui::GetCurrentContext() || !state.settingsFile) return;
    PlaceRect current[kInterfaceWindowCount];
    currentRects(current);
    if (!windowsApart(current)) {
        // The settings file never keeps one window over another.
        PlaceRect apart[kInterfaceWindowCount];
        if (state.lastApart.held) {
            for (int i = 0; i < kInterfaceWindowCount; ++i) apart[i] = state.lastApart.rects[i];
        } else {
            firstRunLayout(kApartWidth, kApartHeight, metrics(), apart);
        }
        for (int i = 0; i < kInterfaceWindowCount; ++i) {
            ImGui::SetWindowPos(kWindowTitles[i], ImVec2(apart[i].x, apart[i].y));
            ImGui::SetWindowSize(kWindowTitles[i], ImVec2(apart[i].w, apart[i].h));
        }
    }
    ImGui::GetIO().IniFilename = state.settingsFile;
}

std::optional<PlaceRect> noticeWindowPlace(float width, float height, bool right) {
    const Placed& preview = state.placed[kPreviewWindow];
    if (!preview.seen) return std::nullopt;
    return noticePlace({preview.position.x, preview.position.y, preview.size.x, preview.size.y}, width, height, right,
                       metrics());
}
