/*
 * Keeps which Track Window curve is focused (-1 for none) and whether that window had the
 * keyboard's focus when last noted, and the rest of the file reads those two. curveAxis and
 * curveArea choose the focus axis or the whole body's axis from the focus. curveHandled narrows
 * the handles to the focused curve. paintShownCurves paints either every visible curve or, in
 * focus, the others, a fade, the axis and the focused curve with its name. trackWantsEscape reads
 * only what noteTrackWindowFocus last recorded.
 */
#include "editor/curve_focus.h"

#include <cstdio>

#include "editor/curve_handles.h"
#include "editor/track_edit.h"
#include "playback/playback_clock.h"
#include "timeline/value_names.h"

namespace {

// Either -1 or 0..17, since toggleCurveFocus refuses anything outside that.
int focused = -1;
bool trackFocused = false;

const ImU32 kFocusFade = IM_COL32(14, 16, 20, 205);
const ImU32 kAxisLine = IM_COL32(88, 94, 108, 255);
const ImU32 kAxisText = IM_COL32(150, 155, 165, 255);
const ImU32 kFocusHint = IM_COL32(120, 126, 138, 255);

// The axis's five levels, each a line from just after its label to the right edge.
void paintValueAxis(ImDrawList* draw, const TrackArea& body, const ValueAxis& axis) {
    static const char* const kLabels[] = {"0", "0.25", "0.5", "0.75", "1"};
    for (int n = 0; n < 5; ++n) {
        // Truncated to a whole pixel so the one-pixel line below is crisp, with the label centred
        // on it.
        const float y = (float)(int)yOfValue(axis, n * 0.25);
        const ImVec2 size = ImGui::CalcTextSize(kLabels[n]);
        draw->AddText(ImVec2(body.min.x + 4, y - size.y / 2), kAxisText, kLabels[n]);
        // The label starts 4 pixels in, so the line begins 6 pixels after the label ends.
        draw->AddRectFilled(ImVec2(body.min.x + 10 + size.x, y), ImVec2(body.max.x, y + 1), kAxisLine);
    }
}

// The focused curve's name at the top right, and how to go back.
void paintFocusName(ImDrawList* draw, const TrackArea& body, const ValueAxis& axis) {
    const char* hint = "   right click its name, or Esc: all curves";
    const char* name = valueName(focused);
    const float nameWidth = ImGui::CalcTextSize(name).x;
    // The name and the hint form one run that ends 8 pixels short of the right edge.
    const float x = body.max.x - 8 - nameWidth - ImGui::CalcTextSize(hint).x;
    const float y = (float)yOfValue(axis, 1.0) + 4;
    draw->AddText(ImVec2(x, y), curveColour(focused), name);
    draw->AddText(ImVec2(x + nameWidth, y), kFocusHint, hint);
}

}  // namespace

int focusedCurve() { return focused; }

void toggleCurveFocus(int curve) {
    if (curve < 0 || curve >= 18) return;
    // Toggling the focused curve again gives -1: with curve 3 focused, toggleCurveFocus(3) shows
    // all curves.
    focused = focused == curve ? -1 : curve;
}

void leaveCurveFocus() { focused = -1; }

bool curveHandled(int index, const bool visible[18]) {
    if (index < 0 || index >= 18) return false;
    // In focus the legend's check boxes are ignored, so the focused curve keeps its handles even
    // when the legend hides it.
    return focused >= 0 ? index == focused : visible[index];
}

ValueAxis curveAxis(const TrackArea& body) {
    return focused >= 0 ? focusAxis(body.min.y, body.max.y) : bodyAxis(body.min.y, body.max.y);
}

TrackArea curveArea(const TrackArea& body) {
    const ValueAxis axis = curveAxis(body);
    return TrackArea{ImVec2(body.min.x, (float)axis.top), ImVec2(body.max.x, (float)axis.bottom)};
}

void paintShownCurves(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]) {
    // The curve being dragged is drawn over the picture instead (curve_handles.h).
    const int dragged = curveBeingDragged();
    if (focused < 0) {
        bool shown[18];
        for (int j = 0; j < 18; ++j) shown[j] = visible[j] && j != dragged;
        paintCurves(draw, body, view, shown);
        return;
    }
    const TrackArea area = curveArea(body);
    bool others[18], alone[18];
    for (int j = 0; j < 18; ++j) {
        others[j] = visible[j] && j != focused;
        // In focus only the focused curve has handles, so only it can be the dragged one; alone
        // then leaves it out, because paintOverCurves draws it during the drag.
        alone[j] = j == focused && j != dragged;
    }
    paintCurves(draw, area, view, others);
    // Everything drawn so far (grid, waveform, keyframes, the other curves) fades behind the one.
    draw->AddRectFilled(body.min, body.max, kFocusFade);
    // Drawn after the fade, so the axis stays at full strength.
    paintValueAxis(draw, body, curveAxis(body));
    paintCurves(draw, area, view, alone);
    paintFocusName(draw, body, curveAxis(body));
}

void curveLegendEntryActions(int curve) {
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
        toggleCurveFocus(curve);
        // So that Escape, which goes back, reaches this window.
        ImGui::SetWindowFocus();
    }
    if (!ImGui::IsItemHovered()) return;
    if (focused == curve) {
        ImGui::SetTooltip("click: show or hide\nright click (or Esc): all curves again");
    } else {
        ImGui::SetTooltip("click: show or hide\nright click: %s alone, large", valueName(curve));
    }
}

void noteTrackWindowFocus() { trackFocused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows); }

bool trackWantsEscape() {
    // Outside editor mode, or before the interface exists, Escape is never taken here; an open
    // handle menu takes it whatever has the focus.
    if (!playbackClock.editorMode || ImGui::GetCurrentContext() == nullptr) return false;
    if (handleMenuOpen()) return true;
    return focused >= 0 && trackFocused && !textFieldHasKeyboard();
}

void leaveTrackView() {
    // One Escape does one thing: an open menu closes first, and only the next Escape leaves the
    // focus.
    if (!closeHandleMenu()) leaveCurveFocus();
}
