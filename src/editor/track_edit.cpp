#include "editor/track_edit.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "playback/playback_clock.h"
#include "editor/track_snap.h"
#include "editor/track_state.h"
#include "platform/clipboard.h"
#include "timeline/block_edit.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

std::vector<Keyframe>& keys() { return timeLine.keyframes; }

// The keyframe a move is measured by: the current one when it is selected,
// else the first selected; -1 with nothing selected.
int32_t anchorOfSelection() {
    if (isSelected(track.selection, currentKeyframe)) return currentKeyframe;
    const std::vector<unsigned char>& flags = track.selection.flags;
    auto first = std::find(flags.begin(), flags.end(), 1);
    return first == flags.end() ? -1 : (int32_t)(first - flags.begin());
}

std::string count(size_t n) { return std::to_string(n) + (n == 1 ? " keyframe" : " keyframes"); }

// "8 MB", "120.5 MB"
std::string megabytes(size_t bytes) {
    char text[32];
    const double mb = bytes / 1048576.0;
    snprintf(text, sizeof text, mb == (double)(size_t)mb ? "%.0f MB" : "%.1f MB", mb);
    return text;
}

// The step of one arrow key press.
GridStep nudgeStep(bool wholeBar) {
    if (hasTempo(track.tempo))
        return wholeBar ? fixedStep(track.tempo, 0) : gridStep(track.tempo, track.view.secondsPerPixel, kGridPixels);
    GridStep step;
    step.seconds = rulerStep(track.view.secondsPerPixel, wholeBar ? 80.0 : kGridPixels);
    return step;
}

}  // namespace

void followTrackSelection() { followList(&track.selection, keys().size(), currentKeyframe); }

double moveSelection(double from, double asked, bool snapped) {
    followTrackSelection();
    applyPendingValues();
    SnapDivisions divisions;
    const bool snapping = snapped && trackSnapDivisions(&divisions);
    const double shift = blockShift(keys(), track.selection.flags, from, asked, snapping ? &divisions : nullptr);
    shiftBlock(&keys(), track.selection.flags, shift);
    return shift;
}

void moveCurrentKeyframeTo(double seconds) {
    followTrackSelection();
    const int32_t c = currentKeyframe;
    if (c <= 0 || c >= (int32_t)keys().size() - 1) {
        sayInTrack("the first and the last keyframe keep their times");
        return;
    }
    applyPendingValues();
    std::vector<unsigned char> flags = track.selection.flags;
    flags[c] = 1;
    shiftBlock(&keys(), flags, blockShift(keys(), flags, keys()[c].time, seconds, nullptr));
}

void deleteSelection() {
    followTrackSelection();
    applyPendingValues();
    const int32_t next = deleteBlock(&keys(), track.selection.flags);
    if (next < 0) {
        if (selectedCount(track.selection) > 0) sayInTrack("the first and the last keyframe stay");
        return;
    }
    const int32_t current = std::min(next, (int32_t)keys().size() - 1);
    selectKeyframe(current);
    selectOnly(&track.selection, keys().size(), current);
}

void nudgeSelection(int direction, bool wholeBar) {
    followTrackSelection();
    const int32_t anchor = anchorOfSelection();
    if (anchor < 0) return;
    const GridStep step = nudgeStep(wholeBar);
    const double from = keys()[anchor].time;
    const double asked = from + direction * step.seconds;
    SnapDivisions divisions;
    divisions.grid = step;
    const bool snapping = track.snap && hasTempo(track.tempo);
    applyPendingValues();
    shiftBlock(&keys(), track.selection.flags,
               blockShift(keys(), track.selection.flags, from, asked, snapping ? &divisions : nullptr));
}

void selectAllInTrack() {
    followTrackSelection();
    selectAllKeyframes(&track.selection, keys().size());
}

void copySelection() {
    followTrackSelection();
    applyPendingValues();
    std::vector<Keyframe> clip = copyBlock(keys(), track.selection.flags);
    if (clip.empty()) {
        sayInTrack("nothing selected to copy");
        return;
    }
    track.clip.swap(clip);
    track.clipText = keyframeLines(track.clip);
    track.clipHash = std::hash<std::string_view>()(track.clipText);
    const bool shared = setClipboardText(track.clipText.c_str()) == 0;
    track.clipHereOnly = !shared;
    if (!shared) {
        std::string held;
        const ClipboardOffer offer = getClipboardText(&held, 0);
        track.foreignLength = offer.length;
        track.foreignHash = offer.hash;
    }
    sayInTrack("copied " + count(track.clip.size()) + (shared ? "" : " (here only: the system clipboard refused them)"));
}

void cutSelection() {
    copySelection();
    if (!track.clip.empty()) deleteSelection();
}

PasteSource pasteSource(const ClipboardOffer& offer, const std::string& offered, const TrackState& state) {
    if (offer.length == 0) return PasteSource::Kept;
    // Our own copy back, however long (known by its length and hash when too long to be copied out).
    if (offer.length == state.clipText.size() && offer.hash == state.clipHash &&
        (offer.length > kMostPastedBytes || offered == state.clipText))
        return PasteSource::Kept;
    if (state.clipHereOnly && offer.length == state.foreignLength && offer.hash == state.foreignHash)
        return PasteSource::Kept;
    return offer.length > kMostPastedBytes ? PasteSource::TooLong : PasteSource::Clipboard;
}

void pasteAtPlayhead(bool freeHand) {
    followTrackSelection();
    std::vector<Keyframe> clip = track.clip;
    std::string text;
    const ClipboardOffer offer = getClipboardText(&text, kMostPastedBytes);
    switch (pasteSource(offer, text, track)) {
    case PasteSource::Kept:
        break;
    case PasteSource::TooLong:
        sayInTrack("paste refused: the clipboard holds " + megabytes(offer.length) + " of text; a paste takes at most " +
                   megabytes(kMostPastedBytes));
        return;
    case PasteSource::Clipboard: {
        std::string why;
        if (readKeyframeLines(text, &clip, &why) != 0) {
            sayInTrack("the clipboard holds no keyframes to paste: " + why);
            return;
        }
        makeClip(&clip);
        break;
    }
    }
    if (clip.empty()) {
        sayInTrack("nothing to paste: copy keyframes first (Ctrl+C)");
        return;
    }
    applyPendingValues();
    std::vector<unsigned char> pasted;
    std::string why;
    if (pasteBlock(&keys(), clip, snapTrackTime(playbackClock.currentTime, freeHand), &pasted, &why) != 0) {
        sayInTrack("paste refused: " + why);
        return;
    }
    const int32_t first = (int32_t)(std::find(pasted.begin(), pasted.end(), 1) - pasted.begin());
    selectKeyframe(first);
    track.selection.flags.swap(pasted);
    track.selection.current = first;
    sayInTrack("pasted " + count(clip.size()));
}

// The active item is a text field from the frame it was clicked in; the
// interface's own WantTextInput says so only from the frame after.
bool textFieldHasKeyboard() {
    if (!ImGui::GetCurrentContext()) return false;
    const ImGuiID active = ImGui::GetActiveID();
    return ImGui::GetIO().WantTextInput || (active != 0 && ImGui::GetInputTextState(active) != nullptr);
}
