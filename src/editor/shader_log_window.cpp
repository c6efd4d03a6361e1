#include "editor/shader_log_window.h"

#include <imgui.h>

#include "gpu/reload_log.h"

std::string shaderLogText() {
    std::string text;
    for (const ReloadLogEntry& entry : reloadLogEntries()) {
        if (!text.empty()) text += "\n\n";
        text += entry.text;
    }
    return text;
}

void drawShaderLogWindow() {
    if (reloadLogEntries().empty()) return;
    // Below the timeline and value windows of a first run; imgui.ini keeps where the user puts it.
    ImGui::SetNextWindowPos(ImVec2(10, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(520, 190), ImGuiCond_FirstUseEver);
    ImGui::Begin("Shader Log");
    if (ImGui::Button("Copy")) ImGui::SetClipboardText(shaderLogText().c_str());
    // Driver logs run long: wrapped at the window's edge, so nothing is cut.
    ImGui::PushTextWrapPos(0.0f);
    for (const ReloadLogEntry& entry : reloadLogEntries()) {
        ImGui::Separator();
        ImGui::TextUnformatted(entry.text.c_str());
    }
    ImGui::PopTextWrapPos();
    ImGui::End();
}
