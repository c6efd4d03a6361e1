/*
 * Carries out the Track Window's "Fit to music" button. A click plans the fit on the current list;
 * a plan that is impossible or changes nothing is only reported, and one that removes no keyframes
 * is applied at once. Otherwise the count is kept in askedBeyond and a modal opens, and its
 * confirm button plans again before anything is removed.
 */
#include "editor/fit_music_button.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "editor/track_edit.h"
#include "editor/track_state.h"
#include "editor/track_top_row.h"
#include "playback/playback_clock.h"
#include "timeline/fit_to_music.h"
#include "timeline/pending_values.h"
#include "timeline/timeline.h"

namespace {

const char* const kLabel = "Fit to music";
const char* const kQuestion = "Fit to music?";

// The count the question shows; the plan is made again when it is answered.
size_t askedBeyond = 0;

// "1 keyframe", "12 keyframes".
std::string keyframes(size_t n) { return std::to_string(n) + (n == 1 ? " keyframe" : " keyframes"); }

// The click and the confirm button both plan through here, so each plan starts from the same two
// steps on the same list and music length.
FitPlan planNow() {
    followTrackSelection();
    applyPendingValues();
    return planFitToMusic(timeLine.keyframes, playbackClock.musicLength);
}

// fitToMusic returns the keyframe to make current, which then becomes the only selected one; the
// report reads, for example, "the last keyframe moved to the music's end, 93.50 s; 12 keyframes
// beyond it removed (Ctrl+Z brings them back)".
void apply(const FitPlan& plan) {
    const int32_t current = fitToMusic(&timeLine.keyframes, plan, currentKeyframe);
    selectKeyframe(current);
    selectOnly(&track.selection, timeLine.keyframes.size(), current);
    char end[32];
    std::snprintf(end, sizeof end, "%.2f s", plan.end);
    std::string said = std::string("the last keyframe moved to the music's end, ") + end;
    if (plan.beyond > 0) said += "; " + keyframes(plan.beyond) + " beyond it removed (Ctrl+Z brings them back)";
    sayInTrack(said);
}

void askOrApply() {
    const FitPlan plan = planNow();
    if (!plan.possible) {
        sayInTrack(std::string("cannot fit to the music: ") + plan.why);
    } else if (!plan.changes) {
        sayInTrack("the last keyframe already lies at the music's end");
    } else if (plan.beyond == 0) {
        apply(plan);
    } else {
        askedBeyond = plan.beyond;
        // The popup opens in this frame, because drawFitToMusic calls drawQuestion right after the
        // button.
        ImGui::OpenPopup(kQuestion);
    }
}

void drawQuestion() {
    // BeginPopupModal returns false while the popup is closed, so nothing else is drawn then.
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Text("%s beyond the music's end (%.2f s).", keyframes(askedBeyond).c_str(), playbackClock.musicLength);
    ImGui::TextUnformatted("Remove them and move the last keyframe to the end?");
    ImGui::TextDisabled("Ctrl+Z brings them back.");
    char remove[64];
    std::snprintf(remove, sizeof remove, "Remove %zu and fit", askedBeyond);
    if (ImGui::Button(remove)) {
        // The list may have changed while asking (an undo, a controller): the
        // count said must be the count removed, else the question is asked again.
        const FitPlan plan = planNow();
        // If the count changed, for example from 12 to 9, only the stored count changes and the
        // popup stays open, so the next frame asks "Remove 9 and fit".
        if (plan.possible && plan.beyond > 0 && plan.beyond != askedBeyond) {
            askedBeyond = plan.beyond;
        } else {
            // Otherwise the popup closes in every case: an impossible plan gives its reason, and a
            // plan that changes nothing closes without a message. A plan with nothing beyond the
            // end is applied without asking, since nothing is removed.
            if (!plan.possible) sayInTrack(std::string("cannot fit to the music: ") + plan.why);
            if (plan.possible && plan.changes) apply(plan);
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

float fitToMusicWidth() { return buttonWidth(kLabel) + ImGui::GetStyle().ItemSpacing.x; }

void drawFitToMusic() {
    if (ImGui::Button(kLabel)) askOrApply();
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("move the last keyframe to the music's end (%.2f s); asks before removing any beyond it",
                          playbackClock.musicLength);
    drawQuestion();
}
