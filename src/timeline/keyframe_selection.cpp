#include "timeline/keyframe_selection.h"

#include <algorithm>

#include "timeline/saved_time.h"

namespace {

bool inside(size_t count, int32_t index) { return index >= 0 && (size_t)index < count; }

void resize(KeyframeSelection* selection, size_t count) { selection->flags.assign(count, 0); }

}  // namespace

void selectOnly(KeyframeSelection* selection, size_t count, int32_t index) {
    resize(selection, count);
    if (inside(count, index)) selection->flags[index] = 1;
    selection->current = index;
}

void followList(KeyframeSelection* selection, size_t count, int32_t current) {
    if (selection->flags.size() != count || selection->current != current) selectOnly(selection, count, current);
}

bool isSelected(const KeyframeSelection& selection, int32_t index) {
    return inside(selection.flags.size(), index) && selection.flags[index] != 0;
}

size_t selectedCount(const KeyframeSelection& selection) {
    return (size_t)std::count(selection.flags.begin(), selection.flags.end(), 1);
}

int32_t clickKeyframe(KeyframeSelection* selection, size_t count, int32_t index) {
    selectOnly(selection, count, index);
    return index;
}

int32_t toggleKeyframe(KeyframeSelection* selection, size_t count, int32_t index) {
    if (selection->flags.size() != count) resize(selection, count);
    if (inside(count, index)) selection->flags[index] ^= 1;
    selection->current = index;
    return index;
}

int32_t extendToKeyframe(KeyframeSelection* selection, size_t count, int32_t current, int32_t index) {
    if (!inside(count, current)) return clickKeyframe(selection, count, index);
    if (selection->flags.size() != count) resize(selection, count);
    if (inside(count, index)) {
        const int32_t from = std::min(current, index), to = std::max(current, index);
        std::fill(selection->flags.begin() + from, selection->flags.begin() + to + 1, 1);
    }
    selection->current = index;
    return index;
}

void selectAllKeyframes(KeyframeSelection* selection, size_t count) {
    const int32_t current = selection->current;
    selection->flags.assign(count, 1);
    selection->current = current;
}

int32_t selectTimes(KeyframeSelection* selection, const std::vector<Keyframe>& keys, double from, double to,
                    bool add, int32_t current) {
    if (from > to) std::swap(from, to);
    // A keyframe the script file kept a hair outside a box edge drawn on its line is in it.
    from -= savedTimeSlack(from);
    to += savedTimeSlack(to);
    if (!add || selection->flags.size() != keys.size()) resize(selection, keys.size());
    int32_t first = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time >= from && keys[i].time <= to) selection->flags[i] = 1;
        if (first < 0 && selection->flags[i]) first = (int32_t)i;
    }
    const int32_t chosen = isSelected(*selection, current) || first < 0 ? current : first;
    selection->current = chosen;
    return chosen;
}
