#include "editor/track_window.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "playback/music.h"
#include "playback/playback_clock.h"
#include "editor/curve_focus.h"
#include "editor/curve_handles.h"
#include "editor/fit_music_button.h"
#include "editor/frame_readout.h"
#include "editor/kept_drawing.h"
#include "analysis/music_envelope.h"
#include "editor/quality_control.h"
#include "editor/session_controls.h"
#include "editor/track_credits.h"
#include "editor/track_detection.h"
#include "editor/track_edit.h"
#include "editor/track_markers.h"
#include "editor/track_paint.h"
#include "editor/track_snap.h"
#include "editor/track_session.h"
#include "editor/track_state.h"
#include "editor/track_top_row.h"
#include "editor/track_view.h"
#include "editor/undo_buttons.h"
#include "editor/value_fields.h"
#include "platform/interface_backend.h"
#include "scene/piece_timing.h"
#include "timeline/interpolate.h"
#include "timeline/timeline.h"
#include "timeline/value_names.h"

namespace {

// Heights of the fixed rows, in pixels.
const float kRulerHeight = 20.0f;
const float kMarkerLaneHeight = 16.0f;
const float kScrollBarHeight = 12.0f;
const float kMinBodyHeight = 40.0f;
// A curve within this many pixels of the pointer is the one hovered.
const float kHoverReach = 6.0f;
// A loop edge within this many pixels of a ruler press is dragged.
const float kLoopEdgeReach = 4.0f;
// One wheel notch zooms by this factor.
const double kZoomStep = 0.8;

bool started = false;
MusicEnvelope envelope;

// What a press on the ruler does until its release.
enum class RulerDrag { Seek, LoopStart, LoopEnd };
RulerDrag rulerDrag = RulerDrag::Seek;

// The span the track shows: the music, and any keyframe a script put past its end.
double trackLength() {
    double length = playbackClock.musicLength;
    for (const Keyframe& k : timeLine.keyframes)
        if (std::isfinite(k.time)) length = std::max(length, (double)k.time);
    return length;
}

double pointerTime(const TrackArea& area) { return timeAtX(track.view, ImGui::GetIO().MousePos.x - area.min.x); }

void startOnce() {
    if (started) return;
    started = true;
    loadValueNames("value-names.txt");
    loadTrackTempo();
    resumeTrackSession();
    envelope.start("music.mp3");
}

// Undo and Redo first; then one call a group, each placing itself on the row
// or wrapping (placeInTopRow); then the status line.
void drawTopRow() {
    drawUndoButtons();
    drawTrackToggles();
    drawSnapSource();
    drawTempoFields();
    drawDetectedTempo();
    drawKeyframeTimeField();
    drawSessionControls();
    // The status line, then "Fit to music", the frame readout and "Quality"
    // at its right end; the readout keeps the room of its widest text, so
    // "Quality" stays put.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float readoutWidth = ImGui::CalcTextSize(kWidestFrameReadout).x + spacing;
    drawTrackStatusLine(fitToMusicWidth() + readoutWidth + qualityControlWidth());
    drawFitToMusic();
    ImGui::SameLine();
    const float readoutX = ImGui::GetCursorPosX();
    char readout[64];
    formatFrameReadout(lastFrameReport(), readout, sizeof readout);
    ImGui::TextDisabled("%s", readout);
    ImGui::SameLine(readoutX + readoutWidth);
    drawQualityControl();
}

// An invisible item over `area`, so that a press and its drag belong to one item.
bool itemOver(const char* id, const TrackArea& area, ImGuiButtonFlags flags = 0) {
    ImGui::SetCursorScreenPos(area.min);
    return ImGui::InvisibleButton(id, ImVec2(std::max(area.width(), 1.0f), std::max(area.height(), 1.0f)), flags);
}

RulerDrag rulerPressAt(const TrackArea& ruler) {
    if (!track.loop.set) return RulerDrag::Seek;
    const double x = ImGui::GetIO().MousePos.x - ruler.min.x;
    if (std::fabs(x - xAtTime(track.view, track.loop.start)) <= kLoopEdgeReach) return RulerDrag::LoopStart;
    if (std::fabs(x - xAtTime(track.view, track.loop.end)) <= kLoopEdgeReach) return RulerDrag::LoopEnd;
    return RulerDrag::Seek;
}

void rulerTooltip(const TrackArea& ruler) {
    const double seconds = pointerTime(ruler);
    const std::string credits = creditsShownAt(pieceTiming.overlays, seconds);
    const char* creditLine = credits.empty() ? "" : "\ncredit: ";
    if (!hasTempo(track.tempo)) {
        ImGui::SetTooltip("%.2f s%s%s", seconds, creditLine, credits.c_str());
        return;
    }
    char barBeat[64];
    formatBarBeat(track.tempo, seconds, true, barBeat, sizeof barBeat);
    ImGui::SetTooltip("%.2f s   %s%s%s", seconds, barBeat, creditLine, credits.c_str());
}

void drawRuler(ImDrawList* draw, const TrackArea& ruler) {
    itemOver("##ruler", ruler);
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActivated()) rulerDrag = rulerPressAt(ruler);
    // Pressed or dragged: the music (or the loop's edge) goes where the
    // pointer is, once per move, on the grid unless Shift is held.
    if (ImGui::IsItemActivated() || (ImGui::IsItemActive() && io.MouseDelta.x != 0.0f)) {
        const double at = std::min(std::max(snapTrackTime(pointerTime(ruler), io.KeyShift), 0.0), trackLength());
        TrackLoop& loop = track.loop;
        if (rulerDrag == RulerDrag::LoopStart) {
            loop.start = std::min(at, loop.end - 0.01);
        } else if (rulerDrag == RulerDrag::LoopEnd) {
            loop.end = std::max(at, loop.start + 0.01);
        } else {
            jumpToTime(at);
        }
    }
    if (ImGui::IsItemHovered()) rulerTooltip(ruler);
    paintRuler(draw, ruler, track.view, track.tempo);
    paintLoopBand(draw, ruler, track.view, track.loop);
    paintCreditSpans(draw, ruler, track.view, pieceTiming.overlays);
}

// The curve nearest the pointer within reach, or -1.
int hoveredCurve(const TrackArea& body, double seconds, float values[18]) {
    interpolateValues((float)seconds, values);
    const float y = ImGui::GetIO().MousePos.y;
    const TrackArea area = curveArea(body);
    int nearest = -1;
    float best = kHoverReach;
    for (int j = 0; j < 18; ++j) {
        const float distance = std::fabs(valueY(area, values[j]) - y);
        if (curveHandled(j, track.visible) && distance <= best) {
            best = distance;
            nearest = j;
        }
    }
    return nearest;
}

void drawBody(ImDrawList* draw, const TrackArea& body, const TrackArea& boxArea, const KeyframeStrip& strip) {
    drawCurveHandles(body);
    itemOver("##track", body, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonMiddle);
    const ImGuiIO& io = ImGui::GetIO();
    const double length = trackLength();
    if (ImGui::IsItemHovered()) {
        const double seconds = pointerTime(body);
        // The system's count holds even when the interface saw the two
        // presses as one, in a single slow frame or across two.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) || interfaceBackendDoubleClicked())
            insertKeyframeAt((float)std::min(std::max(snapTrackTime(seconds, io.KeyShift), 0.0), length));
        if (io.MouseWheel != 0.0f)
            track.view = zoomAround(track.view, io.MousePos.x - body.min.x, std::pow(kZoomStep, io.MouseWheel), length,
                                    body.width());
        float values[18];
        // A handle under the pointer names itself instead.
        const int curve = handleUnderPointer() ? -1 : hoveredCurve(body, seconds, values);
        if (curve >= 0) ImGui::SetTooltip("%s\n%.2f s   %.3f", valueName(curve), seconds, values[curve]);
    }
    if (ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Middle) && io.MouseDelta.x != 0.0f)
        track.view = scrollBy(track.view, -io.MouseDelta.x, length, body.width());

    // Kept as a picture while it stays the same (the playhead, the box and
    // the pointer's marks are drawn over it each frame); the handles in a
    // list of their own.
    static KeptDrawing picture;
    const auto paintHandles = [&](ImDrawList* into) { paintCurveHandles(into, body); };
    drawKept(&picture, draw, body.min, body.max, [&](ImDrawList* into) {
        paintBodyBackground(into, body);
        into->PushClipRect(body.min, body.max, true);
        paintGrid(into, body, track.view, track.tempo);
        paintWaveform(into, body, track.view, envelope);
        paintDetectedBeats(into, body, track.view);
        paintKeyframeLines(into, body, strip);
        paintShownCurves(into, body, track.view, track.visible);
        into->PopClipRect();
    }, paintHandles);
    paintOverCurves(draw, body);
    trackBoxSelection(draw, body, boxArea);
}

void drawScrollBar(ImDrawList* draw, const TrackArea& bar) {
    itemOver("##scroll", bar);
    const double length = std::max(trackLength(), 1e-6);
    const float width = bar.width();
    if (ImGui::IsItemActive() && ImGui::GetIO().MouseDelta.x != 0.0f)
        track.view = scrollBy(track.view, ImGui::GetIO().MouseDelta.x * length / track.view.secondsPerPixel / width,
                              length, width);
    const float left = bar.min.x + (float)(track.view.start / length) * width;
    const float shown = (float)(track.view.secondsPerPixel * width / length) * width;
    draw->AddRectFilled(bar.min, bar.max, ImGui::GetColorU32(ImGuiCol_ScrollbarBg));
    const ImGuiCol thumb = ImGui::IsItemActive() ? ImGuiCol_ScrollbarGrabActive
                           : ImGui::IsItemHovered() ? ImGuiCol_ScrollbarGrabHovered
                                                    : ImGuiCol_ScrollbarGrab;
    draw->AddRectFilled(ImVec2(left, bar.min.y + 2), ImVec2(left + std::max(shown, 8.0f), bar.max.y - 2),
                        ImGui::GetColorU32(thumb), 4.0f);
}

// The 18 values, then the detected beats.
const int kLegendEntries = 19;

// Legend entries flow left to right; the width of each is its check box and name.
float legendEntryWidth(int index) {
    if (index == 18) return detectedBeatsToggleWidth();
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(valueName(index)).x +
           style.ItemInnerSpacing.x + valueFieldWidth() + style.ItemSpacing.x;
}

int legendRows(float width) {
    int rows = 1;
    float x = 0;
    for (int j = 0; j < kLegendEntries; ++j) {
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
    for (int j = 0; j < kLegendEntries; ++j) {
        const float w = legendEntryWidth(j);
        if (x > 0 && x + w <= width) {
            ImGui::SameLine();
        } else {
            x = 0;
        }
        x += w;
        if (j == 18) {
            drawDetectedBeatsToggle();
            continue;
        }
        ImGui::PushID(j);
        ImGui::PushStyleColor(ImGuiCol_CheckMark, curveColour(j));
        ImGui::PushStyleColor(ImGuiCol_Text, curveColour(j));
        ImGui::Checkbox(valueName(j), &track.visible[j]);
        ImGui::PopStyleColor(2);
        curveLegendEntryActions(j);
        ImGui::PopID();
        ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
        drawValueField(j);
    }
}

}  // namespace

void drawTrackWindow() {
    startOnce();
    followTrackSelection();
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
    track.view = fitView(track.view, length, width);
    if (track.follow && playbackClock.playing != 0.0f)
        track.view = keepInView(track.view, playbackClock.currentTime, length, width);

    float y = origin.y;
    const TrackArea ruler{ImVec2(origin.x, y), ImVec2(origin.x + width, y + kRulerHeight)};
    y += kRulerHeight;
    const TrackArea lane{ImVec2(origin.x, y), ImVec2(origin.x + width, y + kMarkerLaneHeight)};
    y += kMarkerLaneHeight;
    const TrackArea body{ImVec2(origin.x, y), ImVec2(origin.x + width, y + bodyHeight)};
    y += bodyHeight;
    const TrackArea bar{ImVec2(origin.x, y), ImVec2(origin.x + width, y + kScrollBarHeight)};
    y += kScrollBarHeight + style.ItemSpacing.y;
    const TrackArea laneAndBody{lane.min, body.max};

    static KeyframeStrip strip;
    findKeyframeColumns(track.view, width, track.selection.flags, &strip);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    drawRuler(draw, ruler);
    drawMarkerLane(draw, lane, strip);
    drawBody(draw, body, laneAndBody, strip);
    drawScrollBar(draw, bar);
    paintPlayhead(draw, ruler.min.y, body.max.y, body, track.view, playbackClock.currentTime);
    drawLegend(ImVec2(origin.x, y), width);
    ImGui::End();
    // The shaders beat on the tempo as set here, from the next frame on.
    pieceTiming.tempo = track.tempo;
}

bool trackWaveformFinished() { return envelope.finished(); }

void stopTrackWorkers() {
    envelope.stop();
    stopTempoDetection();
}
