#include "editor/track_markers.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "editor/track_edit.h"
#include "editor/track_state.h"
#include "timeline/timeline.h"

namespace {

// What a press on the lane started; kept from press to release.
struct MarkerPress {
    int pressed = -1;      // the marker pressed, or -1
    double grab = 0;       // pointer time minus its time at the press
    double at = 0;         // where the drag has brought it
    bool moved = false;
    bool keepOnRelease = false;  // pressed on a selected one: alone if it never moved
};

MarkerPress press;

struct BoxPress {
    bool active = false;
    ImGuiID owner = 0;  // the item pressed: the lane or the track
    double from = 0;  // seconds where the press was
    double to = 0;    // and where the pointer was in the last frame it was held
    bool add = false;
};

BoxPress box;

double pointerSeconds(const TrackArea& area) { return timeAtX(track.view, ImGui::GetIO().MousePos.x - area.min.x); }

int markerUnderPointer(const TrackArea& lane) {
    return markerAt(timeLine.keyframes, track.view, ImGui::GetIO().MousePos.x - lane.min.x, kMarkerHalfWidth);
}

void pressMarker(int index, const TrackArea& lane) {
    const ImGuiIO& io = ImGui::GetIO();
    const size_t n = timeLine.keyframes.size();
    followTrackSelection();
    press = MarkerPress();
    press.pressed = index;
    if (io.KeyCtrl) {
        selectKeyframe(toggleKeyframe(&track.selection, n, index));
    } else if (io.KeyShift) {
        selectKeyframe(extendToKeyframe(&track.selection, n, currentKeyframe, index));
    } else if (isSelected(track.selection, index)) {
        press.keepOnRelease = true;
        selectKeyframe(index);
        track.selection.current = index;
    } else {
        selectKeyframe(clickKeyframe(&track.selection, n, index));
    }
    press.at = timeLine.keyframes[index].time;
    press.grab = pointerSeconds(lane) - press.at;
}

}  // namespace

void trackBoxSelection(ImDrawList* draw, const TrackArea& area, const TrackArea& paintOver) {
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActivated() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        box.active = true;
        box.owner = ImGui::GetItemID();
        box.from = box.to = pointerSeconds(area);
        box.add = io.KeyCtrl;
    }
    if (!box.active || box.owner != ImGui::GetItemID()) return;
    // Drawn from the press on, so the hand sees the box begin where it pressed.
    if (ImGui::IsItemActive()) {
        box.to = pointerSeconds(area);
        paintBox(draw, paintOver, area.min.x + (float)xAtTime(track.view, box.from), io.MousePos.x);
        return;
    }
    // Released: a box that was dragged selects what it showed (the pointer
    // may be gone by the frame that sees the release); a click alone changes nothing.
    box.active = false;
    const double spanPixels = std::fabs(xAtTime(track.view, box.to) - xAtTime(track.view, box.from));
    if (!ImGui::IsItemDeactivated() || spanPixels < io.MouseDragThreshold) return;
    followTrackSelection();
    selectKeyframe(selectTimes(&track.selection, timeLine.keyframes, box.from, box.to, box.add, currentKeyframe));
    track.selection.current = currentKeyframe;
}

void drawMarkerLane(ImDrawList* draw, const TrackArea& lane, const KeyframeStrip& strip) {
    // Half a marker wider each side, so the first and the last keyframe,
    // whose markers stand half outside the track, can be pressed there too.
    ImGui::SetCursorScreenPos(ImVec2(lane.min.x - kMarkerHalfWidth, lane.min.y));
    ImGui::InvisibleButton("##markers", ImVec2(std::max(lane.width(), 1.0f) + 2 * kMarkerHalfWidth + 1,
                                               std::max(lane.height(), 1.0f)));
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActivated()) {
        const int index = markerUnderPointer(lane);
        press = MarkerPress();
        if (index >= 0) pressMarker(index, lane);
    }
    const bool onMarker = press.pressed >= 0 && press.pressed < (int)timeLine.keyframes.size();
    if (!onMarker) trackBoxSelection(draw, lane, lane);

    paintMarkers(draw, lane, strip);
    if (onMarker && ImGui::IsItemActive()) {
        if (ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
            const double asked = pointerSeconds(lane) - press.grab;
            press.at += moveSelection(press.at, asked, !io.KeyShift);
            press.moved = true;
            paintMarker(draw, lane, lane.min.x + (float)xAtTime(track.view, asked),
                        ImGui::GetColorU32(ImGuiCol_ButtonActive, 0.5f));
        }
        paintMarker(draw, lane, lane.min.x + (float)xAtTime(track.view, timeLine.keyframes[press.pressed].time),
                    ImGui::GetColorU32(ImGuiCol_ButtonActive));
    } else if (ImGui::IsItemHovered()) {
        // Pressed and hovered as the style's buttons are, so the pointer always shows what it is over.
        const int hovered = markerUnderPointer(lane);
        if (hovered >= 0)
            paintMarker(draw, lane, lane.min.x + (float)xAtTime(track.view, timeLine.keyframes[hovered].time),
                        ImGui::GetColorU32(ImGuiCol_ButtonHovered));
    }
    if (onMarker && ImGui::IsItemDeactivated()) {
        if (press.keepOnRelease && !press.moved && !io.KeyCtrl && !io.KeyShift)
            selectKeyframe(clickKeyframe(&track.selection, timeLine.keyframes.size(), press.pressed));
        press = MarkerPress();
    }
}
