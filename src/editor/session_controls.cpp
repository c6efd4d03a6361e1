#include "editor/session_controls.h"

#include <imgui.h>

#include "editor/script_commands.h"
#include "editor/track_top_row.h"
#include "editor/window_placement.h"

namespace {
const char* const kUnsavedMark = "* unsaved";
const ImVec4 kUnsavedColour(1.0f, 0.63f, 0.16f, 1.0f);
const ImVec4 kDoneColour(0.47f, 0.86f, 0.47f, 1.0f);
const ImVec4 kFailedColour(1.0f, 0.43f, 0.43f, 1.0f);
}  // namespace

void drawSessionControls() {
    const bool unsaved = listDiffersFromScript();
    const ScriptNote& note = scriptCommandNote();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float width = buttonWidth("Reset Layout");
    if (unsaved) width += spacing + ImGui::CalcTextSize(kUnsavedMark).x;
    if (!note.text.empty()) width += spacing + ImGui::CalcTextSize(note.text.c_str()).x;
    placeInTopRow(width);
    if (ImGui::Button("Reset Layout")) resetInterfaceLayout();
    if (unsaved) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(kUnsavedColour, "%s", kUnsavedMark);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("The keyframes differ from script.txt as last saved or loaded");
    }
    if (!note.text.empty()) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(note.failed ? kFailedColour : kDoneColour, "%s", note.text.c_str());
    }
}
