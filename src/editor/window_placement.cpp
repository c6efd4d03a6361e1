#include "editor/window_placement.h"

#include <imgui.h>

#include "editor/window_layout.h"

namespace {

const char* const kWindowTitles[kInterfaceWindowCount] = {
    "Timeline Window", "Preview Window", "Keyframe Values Window", "Current Values Window", "Track Window",
};

struct Placed {
    bool seen;
    ImVec2 position;  // as last drawn
    ImVec2 size;
    ImVec2 reachable;  // the last position drawn while the title bar fitted
};

Placed placed[kInterfaceWindowCount];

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
    m.previewWidth = 2.0f * style.WindowPadding.x + 1200.0f;
    m.previewHeight = frame + padding + 675.0f;
    m.trackMinHeight = 240.0f;
    m.gap = 4.0f;
    return m;
}

}  // namespace

void placeInterfaceWindows() {
    const ImVec2 area = ImGui::GetIO().DisplaySize;
    const float titleHeight = ImGui::GetFrameHeight();
    const bool fits = titleBarFits(area.x, area.y, titleHeight);
    PlaceRect layout[kInterfaceWindowCount];
    bool firstUse = false;
    for (const Placed& p : placed) firstUse = firstUse || !p.seen;
    if (firstUse) firstRunLayout(area.x, area.y, metrics(), layout);

    for (int i = 0; i < kInterfaceWindowCount; ++i) {
        Placed& p = placed[i];
        if (!p.seen) {
            // Only a window the settings file does not know takes these.
            ImGui::SetNextWindowPos(ImVec2(layout[i].x, layout[i].y), ImGuiCond_FirstUseEver);
            ImGui::SetNextWindowSize(ImVec2(layout[i].w, layout[i].h), ImGuiCond_FirstUseEver);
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
}
