#include "editor/autosave_notice.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "editor/window_placement.h"

namespace {
std::string notice;
bool noticeClosed = false;
float givenPlace[4] = {-1, -1, -1, -1};  // where the notice was last put: x, y, w, h
const float kWidth = 360.0f;
const float kHeight = 120.0f;
}  // namespace

void setAutosaveNotice(const char* text) {
    notice = text ? text : "";
    noticeClosed = false;
    givenPlace[0] = -1;
}

void drawAutosaveNotice() {
    if (notice.empty() || noticeClosed) return;
    // Over the preview, and there again whenever the layout moves the preview
    // (the window maximised after the first frames, a resize): placed once,
    // it would stay where the preview was and cover the Track Window.
    if (const std::optional<PlaceRect> place = noticeWindowPlace(kWidth, kHeight, true)) {
        const float given[4] = {place->x, place->y, place->w, place->h};
        if (!std::equal(given, given + 4, givenPlace)) {
            ImGui::SetNextWindowPos(ImVec2(place->x, place->y), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(place->w, place->h), ImGuiCond_Always);
            std::copy(given, given + 4, givenPlace);
        }
    }
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoFocusOnAppearing;
    bool open = true;
    ImGui::Begin("Shared Autosave", &open, flags);
    ImGui::TextWrapped("%s", notice.c_str());
    ImGui::End();
    noticeClosed = !open;
}
