#include "editor/track_window.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/music.h"
#include "app/playback_clock.h"
#include "editor/music_envelope.h"
#include "editor/quality_control.h"
#include "editor/track_paint.h"
#include "editor/track_view.h"
#include "editor/undo_buttons.h"
#include "platform/interface_backend.h"
#include "timeline/interpolate.h"
#include "timeline/timeline.h"
#include "timeline/value_names.h"

namespace {

// Heights of the fixed rows, in pixels.
const float kRulerHeight = 20.0f;
const float kMarkerLaneHeight = 16.0f;
const float kScrollBarHeight = 12.0f;
const float kMinBodyHeight = 40.0f;
const float kMarkerHalfWidth = 5.0f;
// A curve within this many pixels of the pointer is the one hovered.
const float kHoverReach = 6.0f;
// One wheel notch zooms by this factor.
const double kZoomStep = 0.8;

struct TrackState {
    bool started;
    TrackView view;
    bool follow = true;
    bool visible[18];
    double grabOffset;  // pointer time minus the dragged keyframe's time at the press
    TrackState() : started(false), view{0, 0}, grabOffset(0) {
        for (bool& v : visible) v = true;
    }
};

TrackState state;
MusicEnvelope envelope;

// The span the track shows: the music, and any keyframe a script put past its end.
double trackLength() {
    double length = playbackClock.musicLength;
    for (const Keyframe& k : timeLine.keyframes) length = std::max(length, (double)k.time);
    return length;
}

// The same jump as the timeline window's buttons and key B: clock and music at once.
void jumpTo(double seconds) {
    playbackClock.currentTime = seconds;
    seekMusic(seconds);
}

double pointerTime(const TrackArea& area) { return timeAtX(state.view, ImGui::GetIO().MousePos.x - area.min.x); }

void startOnce() {
    if (state.started) return;
    state.started = true;
    loadValueNames("value-names.txt");
    envelope.start("music.mp3");
}

void drawTopRow() {
    drawUndoButtons();
    ImGui::SameLine();
    ImGui::Checkbox("Follow", &state.follow);
    ImGui::SameLine();
    ImGui::TextDisabled("wheel: zoom   middle drag: scroll   double click: add keyframe");
    drawQualityControl();
}

// An invisible item over `area`, so that a press and its drag belong to one item.
bool itemOver(const char* id, const TrackArea& area, ImGuiButtonFlags flags = 0) {
    ImGui::SetCursorScreenPos(area.min);
    return ImGui::InvisibleButton(id, ImVec2(std::max(area.width(), 1.0f), std::max(area.height(), 1.0f)), flags);
}

void drawRuler(ImDrawList* draw, const TrackArea& ruler) {
    itemOver("##ruler", ruler);
    paintRuler(draw, ruler, state.view);
    // Pressed or dragged: the music goes where the pointer is, once per move.
    if (ImGui::IsItemActivated() || (ImGui::IsItemActive() && ImGui::GetIO().MouseDelta.x != 0.0f))
        jumpTo(std::min(std::max(pointerTime(ruler), 0.0), trackLength()));
}

// Pressed and hovered as the style's buttons are, so the pointer always shows
// what it is over; then the selection.
ImU32 markerColour(int index) {
    if (ImGui::IsItemActive()) return ImGui::GetColorU32(ImGuiCol_ButtonActive);
    if (ImGui::IsItemHovered()) return ImGui::GetColorU32(ImGuiCol_ButtonHovered);
    if (index == currentKeyframe) return IM_COL32(255, 190, 60, 255);
    return IM_COL32(200, 200, 200, 255);
}

void paintMarker(ImDrawList* draw, const TrackArea& lane, float x, ImU32 colour) {
    draw->AddTriangleFilled(ImVec2(x - kMarkerHalfWidth, lane.min.y + 2), ImVec2(x + kMarkerHalfWidth, lane.min.y + 2),
                            ImVec2(x, lane.max.y - 1), colour);
}

void drawMarkers(ImDrawList* draw, const TrackArea& lane) {
    const int n = (int)timeLine.keyframes.size();
    for (int i = 0; i < n; ++i) {
        const float x = lane.min.x + (float)xAtTime(state.view, timeLine.keyframes[i].time);
        if (x < lane.min.x - kMarkerHalfWidth || x > lane.max.x + kMarkerHalfWidth) continue;
        ImGui::PushID(i);
        itemOver("##marker", TrackArea{ImVec2(x - kMarkerHalfWidth, lane.min.y), ImVec2(x + kMarkerHalfWidth + 1, lane.max.y)});
        if (ImGui::IsItemActivated()) {
            selectKeyframe(i);
            state.grabOffset = pointerTime(lane) - timeLine.keyframes[i].time;
        }
        // The track keeps the first and last keyframe where they are, and every
        // other one inside its neighbours; a shadow shows where the pointer asks for.
        if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
            const double asked = pointerTime(lane) - state.grabOffset;
            setKeyframeTime((float)asked);
            paintMarker(draw, lane, lane.min.x + (float)xAtTime(state.view, asked),
                        ImGui::GetColorU32(ImGuiCol_ButtonActive, 0.5f));
        }
        const ImU32 colour = markerColour(i);
        ImGui::PopID();
        paintMarker(draw, lane, x, colour);
    }
}

// The curve nearest the pointer within reach, or -1.
int hoveredCurve(const TrackArea& body, double seconds, float values[18]) {
    interpolateValues((float)seconds, values);
    const float y = ImGui::GetIO().MousePos.y;
    int nearest = -1;
    float best = kHoverReach;
    for (int j = 0; j < 18; ++j) {
        const float distance = std::fabs(valueY(body, values[j]) - y);
        if (state.visible[j] && distance <= best) {
            best = distance;
            nearest = j;
        }
    }
    return nearest;
}

void drawBody(ImDrawList* draw, const TrackArea& body) {
    itemOver("##track", body, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonMiddle);
    const ImGuiIO& io = ImGui::GetIO();
    const double length = trackLength();
    if (ImGui::IsItemHovered()) {
        const double seconds = pointerTime(body);
        // The system's count holds even when the interface saw the two
        // presses as one, in a single slow frame or across two.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) || interfaceBackendDoubleClicked())
            insertKeyframeAt((float)std::min(std::max(seconds, 0.0), length));
        if (io.MouseWheel != 0.0f)
            state.view = zoomAround(state.view, io.MousePos.x - body.min.x, std::pow(kZoomStep, io.MouseWheel), length,
                                    body.width());
        float values[18];
        const int curve = hoveredCurve(body, seconds, values);
        if (curve >= 0) ImGui::SetTooltip("%s\n%.2f s   %.3f", valueName(curve), seconds, values[curve]);
    }
    if (ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Middle) && io.MouseDelta.x != 0.0f)
        state.view = scrollBy(state.view, -io.MouseDelta.x, length, body.width());

    paintBodyBackground(draw, body);
    draw->PushClipRect(body.min, body.max, true);
    paintWaveform(draw, body, state.view, envelope);
    paintKeyframeLines(draw, body, state.view);
    paintCurves(draw, body, state.view, state.visible);
    paintSelectedValues(draw, body, state.view, state.visible);
    draw->PopClipRect();
}

void drawScrollBar(ImDrawList* draw, const TrackArea& bar) {
    itemOver("##scroll", bar);
    const double length = std::max(trackLength(), 1e-6);
    const float width = bar.width();
    if (ImGui::IsItemActive() && ImGui::GetIO().MouseDelta.x != 0.0f)
        state.view = scrollBy(state.view, ImGui::GetIO().MouseDelta.x * length / state.view.secondsPerPixel / width,
                              length, width);
    const float left = bar.min.x + (float)(state.view.start / length) * width;
    const float shown = (float)(state.view.secondsPerPixel * width / length) * width;
    draw->AddRectFilled(bar.min, bar.max, ImGui::GetColorU32(ImGuiCol_ScrollbarBg));
    const ImGuiCol thumb = ImGui::IsItemActive() ? ImGuiCol_ScrollbarGrabActive
                           : ImGui::IsItemHovered() ? ImGuiCol_ScrollbarGrabHovered
                                                    : ImGuiCol_ScrollbarGrab;
    draw->AddRectFilled(ImVec2(left, bar.min.y + 2), ImVec2(left + std::max(shown, 8.0f), bar.max.y - 2),
                        ImGui::GetColorU32(thumb), 4.0f);
}

// Legend entries flow left to right; the width of each is its check box and name.
float legendEntryWidth(int index) {
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(valueName(index)).x +
           style.ItemSpacing.x;
}

int legendRows(float width) {
    int rows = 1;
    float x = 0;
    for (int j = 0; j < 18; ++j) {
        const float w = legendEntryWidth(j);
        if (x > 0 && x + w > width) {
            ++rows;
            x = 0;
        }
        x += w;
    }
    return rows;
}

void drawLegend(ImVec2 origin, float width) {
    ImGui::SetCursorScreenPos(origin);
    float x = 0;
    for (int j = 0; j < 18; ++j) {
        const float w = legendEntryWidth(j);
        if (x > 0 && x + w <= width) {
            ImGui::SameLine();
        } else {
            x = 0;
        }
        x += w;
        ImGui::PushID(j);
        ImGui::PushStyleColor(ImGuiCol_CheckMark, curveColour(j));
        ImGui::PushStyleColor(ImGuiCol_Text, curveColour(j));
        ImGui::Checkbox(valueName(j), &state.visible[j]);
        ImGui::PopStyleColor(2);
        ImGui::PopID();
    }
}

}  // namespace

void drawTrackWindow() {
    startOnce();
    ImGui::Begin("Track Window", nullptr, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    drawTopRow();

    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const float width = std::max(room.x, 1.0f);
    const float legendHeight = legendRows(width) * (ImGui::GetFrameHeight() + style.ItemSpacing.y);
    const float bodyHeight = std::max(kMinBodyHeight, room.y - kRulerHeight - kMarkerLaneHeight - kScrollBarHeight -
                                                          legendHeight - style.ItemSpacing.y);

    const double length = trackLength();
    state.view = fitView(state.view, length, width);
    if (state.follow && playbackClock.playing != 0.0f)
        state.view = keepInView(state.view, playbackClock.currentTime, length, width);

    float y = origin.y;
    const TrackArea ruler{ImVec2(origin.x, y), ImVec2(origin.x + width, y + kRulerHeight)};
    y += kRulerHeight;
    const TrackArea lane{ImVec2(origin.x, y), ImVec2(origin.x + width, y + kMarkerLaneHeight)};
    y += kMarkerLaneHeight;
    const TrackArea body{ImVec2(origin.x, y), ImVec2(origin.x + width, y + bodyHeight)};
    y += bodyHeight;
    const TrackArea bar{ImVec2(origin.x, y), ImVec2(origin.x + width, y + kScrollBarHeight)};
    y += kScrollBarHeight + style.ItemSpacing.y;

    ImDrawList* draw = ImGui::GetWindowDrawList();
    drawRuler(draw, ruler);
    drawMarkers(draw, lane);
    drawBody(draw, body);
    drawScrollBar(draw, bar);
    paintPlayhead(draw, ruler.min.y, body.max.y, body, state.view, playbackClock.currentTime);
    drawLegend(ImVec2(origin.x, y), width);
    ImGui::End();
}

bool trackWaveformFinished() { return envelope.finished(); }
