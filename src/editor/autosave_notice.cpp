#include "editor/autosave_notice.h"

#include <imgui.h>

#include <string>

#include "editor/window_placement.h"

namespace {
std::string notice;
bool noticeClosed = false;
const float kWidth = 360.0f;
const float kHeight = 120.0f;
}  // namespace

void setAutosaveNotice(const char* text) {
    notice = text ? text : "";
    noticeClosed = false;
}

void drawAutosaveNotice() {
    if (notice.empty() || noticeClosed) return;
    float x, y, w, h;
    if (noticeWindowPlace(kWidth, kHeight, true, &x, &y, &w, &h)) {
        ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_Appearing);
    }
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoFocusOnAppearing;
    bool open = true;
    ImGui::Begin("Shared Autosave", &open, flags);
    ImGui::TextWrapped("%s", notice.c_str());
    ImGui::End();
    noticeClosed = !open;
}
