#include "editor/autosave_notice.h"

#include <imgui.h>

#include <string>

namespace {
std::string notice;
const float kMargin = 10.0f;
const float kWidth = 360.0f;
}  // namespace

void setAutosaveNotice(const char* text) { notice = text ? text : ""; }

void drawAutosaveNotice() {
    if (notice.empty()) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(kMargin, display.y - kMargin), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0.0f), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::Begin("Shared Autosave", nullptr, flags);
    ImGui::TextWrapped("%s", notice.c_str());
    ImGui::End();
}
