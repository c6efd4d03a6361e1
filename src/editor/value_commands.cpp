/*
 * Applies set, flatten and ramp to one value across the selected keyframes. Each first syncs the
 * selection and the pending controller values through selectionForValues, then checks its own
 * preconditions. It then changes the keyframe list in one call to the shaping functions and
 * reports the outcome with sayInTrack.
 */
#include "editor/value_commands.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "editor/track_edit.h"
#include "editor/track_state.h"
#include "timeline/pending_values.h"
#include "timeline/timeline.h"
#include "timeline/value_names.h"
#include "timeline/value_shaping.h"

namespace {

std::string fiveDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

// Singular only for exactly one, so 0 gives "0 keyframes".
std::string keyframesText(int n) { return std::to_string(n) + (n == 1 ? " keyframe" : " keyframes"); }

// The selection as it stands, with the controllers' values in place.
const std::vector<unsigned char>& selectionForValues() {
    followTrackSelection();
    applyPendingValues();
    return track.selection.flags;
}

}  // namespace

void setSelectionValue(int value, double to) {
    const std::vector<unsigned char>& flags = selectionForValues();
    // Counted after the sync, so the count matches the flags handed to setValues.
    const int selected = (int)selectedCount(track.selection);
    if (selected == 0) {
        sayInTrack("no keyframe selected");
        return;
    }
    // NaN and infinities stop here; finite values outside kLowestValue..kHighestValue go on, and
    // the message then adds a note.
    if (!std::isfinite(to)) {
        sayInTrack(std::string(valueName(value)) + ": a value is a number from 0 to 1");
        return;
    }
    const bool clamped = to < kLowestValue || to > kHighestValue;
    setValues(&timeLine.keyframes, flags, value, (float)to);
    // The message shows the lowest value read back after the change, not the number that was
    // typed.
    const ValueRange now = selectedValues(timeLine.keyframes, flags, value);
    sayInTrack(std::string(valueName(value)) + " " + fiveDecimals(now.lowest) + " on " + keyframesText(selected) +
               (clamped ? " (values run from 0 to 1)" : ""));
}

void flattenSelection(int value, int32_t keyframe) {
    const std::vector<unsigned char>& flags = selectionForValues();
    // Checked after the sync, so a bad index still syncs the selection and then returns without
    // any message.
    if (keyframe < 0 || keyframe >= (int32_t)timeLine.keyframes.size()) return;
    const float to = timeLine.keyframes[keyframe].values[value];
    const int changed = setValues(&timeLine.keyframes, flags, value, to);
    sayInTrack(std::string(valueName(value)) + " flattened to " + fiveDecimals(to) + ": " + keyframesText(changed) +
               " changed");
}

void rampSelection(int value) {
    const std::vector<unsigned char>& flags = selectionForValues();
    if (selectedCount(track.selection) < 3) {
        sayInTrack("a ramp needs three selected keyframes or more");
        return;
    }
    const int changed = rampValues(&timeLine.keyframes, flags, value);
    sayInTrack(std::string(valueName(value)) + " ramped from the first selected keyframe to the last: " +
               keyframesText(changed) + " changed");
}
