#include "editor/track_markers.h"

#include <imgui.h>
#include <imgui_internal.h>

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
        box.from = pointerSeconds(area);
        box.add = io.KeyCtrl;
    }
    if (!box.active || box.owner != ImGui::GetItemID()) return;
    const bool dragged = ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    if (ImGui::IsItemActive() && dragged) {
        paintBox(draw, paintOver, area.min.x + (float)xAtTime(track.view, box.from), io.MousePos.x);
        return;
    }
    if (ImGui::IsItemActive()) return;
    // Released: a box that was dragged selects; a click alone changes nothing.
    box.active = false;
    if (!ImGui::IsItemDeactivated() || io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] < io.MouseDragThreshold * io.MouseDragThreshold)
        return;
    followTrackSelection();
    selectKeyframe(selectTimes(&track.selection, timeLine.keyframes, box.from, pointerSeconds(area), box.add,
                               currentKeyframe));
    track.selection.current = currentKeyframe;
}

void drawMarkerLane(ImDrawList* draw, const TrackArea& lane, const KeyframeStrip& strip) {
    ImGui::SetCursorScreenPos(lane.min);
    ImGui::InvisibleButton("##markers", ImVec2(std::max(lane.width(), 1.0f), std::max(lane.height(), 1.0f)));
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
