/*
 * Draws Undo and Redo, each greyed when its history check says no, and once a frame tells the
 * keyframe history the clock time and whether an interface item is held.
 */
#include "editor/undo_buttons.h"

#include <imgui.h>

#include "playback/playback_clock.h"
#include "timeline/keyframe_history.h"

static void historyButton(const char* label, bool enabled, bool (*action)()) {
    ImGui::BeginDisabled(!enabled);
    if (ImGui::Button(label)) action();
    ImGui::EndDisabled();
}

void drawUndoButtons() {
    historyButton("Undo", canUndoKeyframeEdit(), undoKeyframeEdit);
    ImGui::SameLine();
    historyButton("Redo", canRedoKeyframeEdit(), redoKeyframeEdit);
}

void watchKeyframeEdits() {
    if (!playbackClock.editorMode) return;
    // Without an interface context no item can be held.
    bool held = ImGui::GetCurrentContext() != nullptr && ImGui::IsAnyItemActive();
    recordKeyframeFrame(keyframeClockSeconds(), held);
}
