#include "editor/autosave_notice.h"

#include <imgui.h>

#include <string>

#include "editor/window_placement.h"

namespace {
std::string notice;
bool closed = false;
const float kWidth = 360.0f;
const float kHeight = 120.0f;
}  // namespace

void setAutosaveNotice(const char* text) {
    notice = text ? text : "";
    closed = false;
}

void drawAutosaveNotice() {
    if (notice.empty() || closed) return;
    if (const std::optional<PlaceRect> place = noticeWindowPlace(kWidth, kHeight, true)) {
        ImGui::SetNextWindowPos(ImVec2(place->x, place->y), ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(ImVec2(place->w, place->h), ImGuiCond_Appearing);
    }
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoFocusOnAppearing;
    bool open = true;
    ImGui::Begin("Shared Autosave", &open, flags);
    ImGui::TextWrapped("%s", notice.c_str());
    ImGui::End();
    closed = !open;
}
