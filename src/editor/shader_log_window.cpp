#include "editor/shader_log_window.h"

#include <imgui.h>

#include <vector>

#include "editor/window_placement.h"
#include "gpu/reload_log.h"

namespace {

bool sameLog(const std::vector<ReloadLogEntry>& a, const std::vector<ReloadLogEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].text != b[i].text) return false;
    return true;
}

// The log as it stood when the user closed the window: it opens again once the log changes.
std::vector<ReloadLogEntry> closedOn;
bool closed = false;

}  // namespace

std::string shaderLogText() {
    std::string text;
    for (const ReloadLogEntry& entry : reloadLogEntries()) {
        if (!text.empty()) text += "\n\n";
        text += entry.text;
    }
    return text;
}

void drawShaderLogWindow() {
    const std::vector<ReloadLogEntry>& entries = reloadLogEntries();
    if (entries.empty()) {
        closed = false;
        return;
    }
    if (closed && sameLog(entries, closedOn)) return;
    closed = false;
    // Each time it opens: over the preview's lower left, where it covers no control.
    if (const std::optional<PlaceRect> place = noticeWindowPlace(520.0f, 190.0f, false)) {
        ImGui::SetNextWindowPos(ImVec2(place->x, place->y), ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(ImVec2(place->w, place->h), ImGuiCond_Appearing);
    }
    bool open = true;
    ImGui::Begin("Shader Log", &open, ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::Button("Copy")) ImGui::SetClipboardText(shaderLogText().c_str());
    // Driver logs run long: wrapped at the window's edge, so nothing is cut.
    ImGui::PushTextWrapPos(0.0f);
    for (const ReloadLogEntry& entry : entries) {
        ImGui::Separator();
        ImGui::TextUnformatted(entry.text.c_str());
    }
    ImGui::PopTextWrapPos();
    ImGui::End();
    if (!open) {
        closed = true;
        closedOn = entries;
    }
}
