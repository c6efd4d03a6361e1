// A selection of keyframes: any set of them, beside the one selected keyframe
// (currentKeyframe) that the sliders, the controllers and the keys act on.
//
// One flag per keyframe, in list order. The clicks return the keyframe to
// make current (the one clicked), so the caller keeps currentKeyframe the last
// clicked and every single-keyframe behaviour stays as it was. A selection
// knows the list length and the current keyframe it was made with;
// followList, called once a frame, makes it the current keyframe alone when
// either changed behind its back (a load, an undo, Add or Delete Keyframe,
// N, M, the index slider), so it never names keyframes that moved under it.
// Pure: the list is passed in; any thread, one caller at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "timeline/keyframe.h"

struct KeyframeSelection {
    std::vector<unsigned char> flags;  // 1: selected; one per keyframe
    int32_t current = -1;              // the current keyframe it was made with
};

// The current keyframe alone (nothing when it lies outside the list).
void selectOnly(KeyframeSelection* selection, size_t count, int32_t index);
void followList(KeyframeSelection* selection, size_t count, int32_t current);
bool isSelected(const KeyframeSelection& selection, int32_t index);
size_t selectedCount(const KeyframeSelection& selection);

// Click: that keyframe alone. Ctrl+click: added or taken out, the rest kept.
// Shift+click: every keyframe between the last clicked (`current`) and this
// one. Each returns `index`, to be made current.
int32_t clickKeyframe(KeyframeSelection* selection, size_t count, int32_t index);
int32_t toggleKeyframe(KeyframeSelection* selection, size_t count, int32_t index);
int32_t extendToKeyframe(KeyframeSelection* selection, size_t count, int32_t current, int32_t index);
void selectAllKeyframes(KeyframeSelection* selection, size_t count);
// Box: the keyframes whose times lie in from..to (either order; a time within
// savedTimeSlack of an edge counts as on it), added to the selection or
// replacing it. Returns the keyframe to make current: `current`
// when it is still selected, else the first selected, else `current`.
int32_t selectTimes(KeyframeSelection* selection, const std::vector<Keyframe>& keys, double from, double to,
                    bool add, int32_t current);
