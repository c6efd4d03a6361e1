#include "editor/value_windows.h"

#include <imgui.h>

#include <cstdint>

#include "playback/playback_clock.h"
#include "common/error_text.h"
#include "editor/draft_preview.h"
#include "editor/preview_image.h"
#include "editor/window_layout.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene/frame_reuse.h"
#include "timeline/interpolate.h"
#include "timeline/timeline.h"

// The message buffer of the preview's lookup, shown if it fails.
static ErrorText previewError;

bool drawPreviewWindow() {
    ImGui::Begin("Preview Window");
    GLuint texture = 0;
    if (findTexture("renderTarget", &texture, previewError) != 0) {
        showMessageBox("Get Renderbuffer", previewError, false, true);
        return false;  // the frame ends here, unbalanced, as the loop ends too
    }
    // Whole: scaled down with its aspect kept when the window is smaller than the frame.
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const PlacePoint shown = previewImageSize(room.x, room.y);
    drawPreviewImage(texture, (int)kPreviewImageWidth, (int)kPreviewImageHeight, ImVec2(shown.x, shown.y));
    if (draftShown()) drawDraftMark();
    ImGui::End();
    return true;
}

// Sliders 0 to 8 on the first row, 9 to 17 on the second.
static void beginSliderPlace(int i) {
    if (i != 0 && i != 9) ImGui::SameLine();
}

static bool valueSlider(int i, float* value) {
    ImGui::PushID(i);
    bool changed = ImGui::VSliderFloat("##v", ImVec2(18, 160), value, 0.0f, 1.0f, "");
    if (ImGui::IsItemActive() || ImGui::IsItemHovered()) ImGui::SetTooltip("%.3f", *value);
    ImGui::PopID();
    return changed;
}

void drawKeyframeValuesWindow() {
    ImGui::Begin("Keyframe Values Window");
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
    ImGui::PushID("set1");
    float values[18];
    for (int i = 0; i < 18; ++i) {
        values[i] = currentValue(i);  // -1 when there is no current keyframe
        beginSliderPlace(i);
        if (valueSlider(i, &values[i])) setCurrentValue(i, values[i]);
    }
    ImGui::PopID();
    ImGui::PopStyleVar();
    ImGui::End();
}

static void pushHsvColour(ImGuiCol slot, float h, float s, float v) {
    ImVec4 colour(0, 0, 0, 1.0f);
    ImGui::ColorConvertHSVtoRGB(h, s, v, colour.x, colour.y, colour.z);
    ImGui::PushStyleColor(slot, colour);
}

void drawCurrentValuesWindow() {
    ImGui::Begin("Current Values Window");
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
    pushHsvColour(ImGuiCol_FrameBg, 0.3f, 0.2f, 0.5f);
    pushHsvColour(ImGuiCol_FrameBgHovered, 0.3f, 0.3f, 0.5f);
    pushHsvColour(ImGuiCol_FrameBgActive, 0.3f, 0.4f, 0.5f);
    pushHsvColour(ImGuiCol_SliderGrab, 0.3f, 0.5f, 0.9f);
    // The clock may have moved in this frame already (the timeline window runs first).
    float values[18];
    interpolateValues((float)playbackClock.currentTime, values);
    for (int i = 0; i < 18; ++i) {
        beginSliderPlace(i);
        valueSlider(i, &values[i]);  // display only: the next frame recomputes
    }
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar();
    ImGui::End();
}
