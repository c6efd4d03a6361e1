#include "editor/track_detection.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/music_tempo.h"
#include "editor/track_snap.h"
#include "editor/track_state.h"
#include "editor/track_top_row.h"
#include "timeline/detected_tempo.h"

namespace {

const char* const kBeatsLabel = "detected beats";
// The ticks: pale blue, at the foot of the track; never closer than this.
const ImU32 kTickColour = IM_COL32(140, 200, 255, 150);
const float kTickHeight = 10.0f;
const float kBeatTickGap = 3.0f;
const ImVec4 kNoteColour = ImVec4(1.0f, 0.8f, 0.4f, 1.0f);

MusicTempo detection;
bool showBeats = true;
// The divisions "Snap to: beats" last made, and the steps a beat they have.
std::vector<double> divisions;
int divisionsSubdivision = 0;

// The detection starts with the first frame that asks for it.
const TempoDetection* detected() {
    detection.start("music.mp3");
    return detection.state() == kTempoReady ? &detection.detection() : nullptr;
}

}  // namespace

void stopTempoDetection() { detection.stop(); }

void drawSnapSource() {
    const TempoDetection* found = detected();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float radio = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x;
    placeInTopRow(ImGui::CalcTextSize("Snap to:").x + 2 * radio + ImGui::CalcTextSize("gridbeats").x +
                  2 * style.ItemSpacing.x);
    ImGui::TextDisabled("Snap to:");
    ImGui::SameLine();
    if (ImGui::RadioButton("grid", !track.snapToBeats)) track.snapToBeats = false;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("snapping lands on the tempo's grid");
    ImGui::SameLine();
    ImGui::BeginDisabled(!found);
    if (ImGui::RadioButton("beats", track.snapToBeats)) track.snapToBeats = true;
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip(found ? "snapping lands on the detected beats and even steps between them"
                                : "once the music's beats are detected");
}

void drawDetectedTempo() {
    detected();
    const TempoState state = detection.state();
    if (state != kTempoReady) {
        const char* text = state == kTempoNone ? "no beat found" : "finding the beat...";
        placeInTopRow(ImGui::CalcTextSize(text).x);
        ImGui::TextDisabled("%s", text);
        if (state == kTempoNone && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", detection.reason());
        return;
    }
    const TempoDetection& found = detection.detection();
    const Tempo proposal = proposedTempo(found, track.tempo);
    char text[96];
    std::snprintf(text, sizeof text, "heard %.3f bpm @ %.3f", proposal.bpm, proposal.offset);
    const bool disagrees = tempoDisagrees(track.tempo, found);
    const char* note = "tempo.txt differs";
    const ImGuiStyle& style = ImGui::GetStyle();
    placeInTopRow(ImGui::CalcTextSize(text).x + buttonWidth("Use") + style.ItemSpacing.x +
                  (disagrees ? ImGui::CalcTextSize(note).x + style.ItemSpacing.x : 0.0f));
    ImGui::TextDisabled("%s", text);
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("the tempo heard in the music and its first beat (s); %s: the music plays %.0f%% of that "
                          "tempo's beats",
                          found.steady ? "steady" : "drifting", found.confidence * 100.0);
    }
    ImGui::SameLine();
    if (ImGui::Button("Use")) takeTrackTempo(proposal, true);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("write this tempo to tempo.txt");
    if (disagrees) {
        ImGui::SameLine();
        ImGui::TextColored(kNoteColour, "%s", note);
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("tempo.txt: %.3f bpm, downbeat at %.3f s: more than %.1f bpm or %.0f ms from what is heard",
                              track.tempo.bpm, track.tempo.offset, kTempoDisagreesBpm, kTempoDisagreesSeconds * 1000.0);
        }
    }
}

float detectedBeatsToggleWidth() {
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(kBeatsLabel).x +
           style.ItemSpacing.x;
}

void drawDetectedBeatsToggle() {
    ImGui::PushStyleColor(ImGuiCol_CheckMark, kTickColour);
    ImGui::Checkbox(kBeatsLabel, &showBeats);
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("the beats heard in the music, as ticks along the track");
}

void paintDetectedBeats(ImDrawList* draw, const TrackArea& body, const TrackView& view) {
    const TempoDetection* found = detected();
    if (!showBeats || !found) return;
    const std::vector<double>& beats = found->beats;
    const double end = timeAtX(view, body.width());
    float last = -kBeatTickGap;
    for (auto beat = std::lower_bound(beats.begin(), beats.end(), view.start); beat != beats.end() && *beat <= end;
         ++beat) {
        const float x = body.min.x + (float)xAtTime(view, *beat);
        if (x - last < kBeatTickGap) continue;
        last = x;
        draw->AddRectFilled(ImVec2(x, body.max.y - kTickHeight), ImVec2(x + 1, body.max.y), kTickColour);
    }
}

bool beatSnapDivisions(SnapDivisions* out) {
    const TempoDetection* found = detected();
    if (!track.snapToBeats || !found || found->beats.empty()) return false;
    const int subdivision = beatSubdivision(medianInterval(found->beats), track.view.secondsPerPixel, kGridPixels);
    if (subdivision != divisionsSubdivision) {
        divisions = beatDivisions(found->beats, subdivision);
        divisionsSubdivision = subdivision;
    }
    out->times = &divisions;
    return true;
}
