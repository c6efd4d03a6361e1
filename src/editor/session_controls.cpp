#include "editor/session_controls.h"

#include <imgui.h>

#include "editor/script_commands.h"
#include "editor/track_top_row.h"
#include "editor/window_placement.h"

namespace {
const char* const kUnsavedMark = "* unsaved";
const ImVec4 kUnsavedColour(1.0f, 0.63f, 0.16f, 1.0f);
}  // namespace

void drawSessionControls() {
    // The mark's room is kept whether it shows or not, so the row never reflows for it.
    const float markWidth = ImGui::CalcTextSize(kUnsavedMark).x;
    placeInTopRow(buttonWidth("Reset Layout") + ImGui::GetStyle().ItemSpacing.x + markWidth);
    if (ImGui::Button("Reset Layout")) resetInterfaceLayout();
    ImGui::SameLine();
    if (!listDiffersFromScript()) {
        ImGui::Dummy(ImVec2(markWidth, ImGui::GetFrameHeight()));
        return;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(kUnsavedColour, "%s", kUnsavedMark);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("The keyframes differ from script.txt as last saved or loaded");
}
