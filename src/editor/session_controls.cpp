#include "editor/session_controls.h"

#include <imgui.h>

#include "editor/script_commands.h"
#include "editor/window_placement.h"

namespace {
const ImVec4 kUnsavedColour(1.0f, 0.63f, 0.16f, 1.0f);
const ImVec4 kDoneColour(0.47f, 0.86f, 0.47f, 1.0f);
const ImVec4 kFailedColour(1.0f, 0.43f, 0.43f, 1.0f);
}  // namespace

void drawSessionControls() {
    ImGui::SameLine();
    if (ImGui::Button("Reset Layout")) resetInterfaceLayout();
    if (listDiffersFromScript()) {
        ImGui::SameLine();
        ImGui::TextColored(kUnsavedColour, "* unsaved");
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("The keyframes differ from script.txt as last saved or loaded");
    }
    const ScriptNote& note = scriptCommandNote();
    if (!note.text.empty()) {
        ImGui::SameLine();
        ImGui::TextColored(note.failed ? kFailedColour : kDoneColour, "%s", note.text.c_str());
    }
}
