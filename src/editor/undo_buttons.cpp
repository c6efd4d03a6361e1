#include "editor/undo_buttons.h"

#include <imgui.h>

// Placeholder until the keyframe history exists: both buttons greyed.
void drawUndoButtons() {
    ImGui::BeginDisabled(true);
    ImGui::Button("Undo");
    ImGui::SameLine();
    ImGui::Button("Redo");
    ImGui::EndDisabled();
}
