/*
 * Lays out and hit-tests keyframe handles on the Track Window's curves. Keyframe x positions map
 * to bucket columns that start a handle's half left of the track. handleBucket doubles the bucket
 * until used columns times curves fit the limit. layoutHandles gathers each used column's count,
 * mean x, selection and per-curve value range into marks. handleAt tests every keyframe directly,
 * reaching a bucket aside so that merged bars can be pressed.
 */
#include "editor/handle_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// The bucket of a place on the track, or -1 beyond a handle's half past either edge.
int handleColumn(double x, double width, int bucket) {
    // The negated test also rejects NaN. With bucket 5, x = -3.5 falls in column 0 and x = 1.5 in
    // column 1.
    if (!(x >= -kHandleHalf && x <= width + kHandleHalf)) return -1;
    return (int)std::floor((x + kHandleHalf) / bucket);
}

int handleColumns(double width, int bucket) {
    // One more than the highest column handleColumn can give: width 100 and bucket 5 give
    // floor(107 / 5) + 1 = 22 columns, 0 to 21; a negative width counts as 0.
    return (int)std::floor((std::max(width, 0.0) + 2 * kHandleHalf) / bucket) + 1;
}

// What one bucket gathers on one curve.
struct CurveGather {
    // The value range on one curve: filled from the first keyframe gathered, so its zeros are
    // never read.
    float lowest = 0, highest = 0;
};

// What one bucket gathers whatever the curve.
struct ColumnGather {
    int count = 0;
    double sumX = 0;
    // Used only when exactly one keyframe was gathered; with more, the mark's keyframe is -1.
    int32_t keyframe = -1;  // the last gathered
    bool selected = false;
};

}  // namespace

int handleBucket(const std::vector<Keyframe>& keys, const TrackView& view, double width, int curves, int most) {
    int bucket = kHandleMerge;
    std::vector<unsigned char> used((size_t)handleColumns(width, bucket), 0);
    for (const Keyframe& k : keys) {
        const int c = handleColumn(xAtTime(view, k.time), width, bucket);
        if (c >= 0 && c < (int)used.size()) used[c] = 1;
    }
    // Doubling the bucket joins neighbouring pairs of columns: floor(c / 2).
    for (;;) {
        const long marks = (long)std::count(used.begin(), used.end(), 1) * std::max(curves, 0);
        // Marks are used columns times curves. For example, 40 used columns on 3 curves with most
        // 60 give 120, which is too many; after one join at most 20 columns give 60, and bucket 10
        // is returned. A single column stops the loop even when it is over the limit.
        if (marks <= most || used.size() <= 1) return bucket;
        // Rounding up keeps an odd last column, which has no partner.
        std::vector<unsigned char> joined((used.size() + 1) / 2, 0);
        for (size_t c = 0; c < used.size(); ++c) joined[c / 2] |= used[c];
        used.swap(joined);
        bucket *= 2;
    }
}

void layoutHandles(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& selected,
                   const TrackView& view, double width, const ValueAxis& axis, const bool shown[kValueCount],
                   int bucket, std::vector<HandleMark>* out) {
    out->clear();
    // A bucket of at least 1 keeps the divisions by it valid.
    bucket = std::max(bucket, 1);
    const int columns = handleColumns(width, bucket);
    // Each used column gets a slot, in the columns' order, so the work below
    // is bounded by the marks, not by the width. The scratch lists are kept
    // from call to call (one set a thread): a frame allocates nothing.
    static thread_local std::vector<int> column, slot;
    static thread_local std::vector<double> place;
    static thread_local std::vector<ColumnGather> gathered;
    static thread_local std::vector<CurveGather> values;
    column.assign(keys.size(), -1);
    place.resize(keys.size());
    slot.assign((size_t)columns, -1);
    for (size_t i = 0; i < keys.size(); ++i) {
        place[i] = xAtTime(view, keys[i].time);
        column[i] = handleColumn(place[i], width, bucket);
        // A column past the slot table is dropped like one out of range.
        if (column[i] >= columns) column[i] = -1;
        if (column[i] >= 0) slot[column[i]] = 0;
    }
    int slots = 0;
    // Used columns are numbered in order, for example slot [-1, 0, -1, 0] becomes [-1, 0, -1, 1],
    // so marks come out left to right.
    for (int& s : slot)
        if (s == 0) s = slots++;
    gathered.assign((size_t)slots, ColumnGather());
    // values is only resized, not cleared: the first keyframe of each slot overwrites its entries.
    values.resize((size_t)slots * kValueCount);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (column[i] < 0) continue;
        const int s = slot[column[i]];
        ColumnGather& g = gathered[s];
        const bool first = g.count == 0;
        ++g.count;
        g.sumX += place[i];
        g.keyframe = (int32_t)i;
        // A keyframe past the end of `selected` counts as unselected.
        g.selected = g.selected || (i < selected.size() && selected[i] != 0);
        CurveGather* v = &values[(size_t)s * kValueCount];
        for (int j = 0; j < kValueCount; ++j) {
            const float value = keys[i].values[j];
            v[j].lowest = first ? value : std::min(v[j].lowest, value);
            v[j].highest = first ? value : std::max(v[j].highest, value);
        }
    }
    for (int s = 0; s < slots; ++s) {
        const ColumnGather& g = gathered[s];
        for (int j = 0; j < kValueCount; ++j) {
            if (!shown[j]) continue;
            const CurveGather& v = values[(size_t)s * kValueCount + j];
            HandleMark mark;
            mark.x = (float)(g.sumX / g.count);
            mark.top = (float)yOfValue(axis, v.highest);
            mark.bottom = (float)yOfValue(axis, v.lowest);
            // A span of at most kHandleMerge pixels collapses to its midpoint, for example top 100
            // and bottom 104 both become 102; a single keyframe already has top equal to bottom.
            if (g.count > 1 && mark.bottom - mark.top <= kHandleMerge) mark.top = mark.bottom = (mark.top + mark.bottom) / 2;
            mark.keyframe = g.count == 1 ? g.keyframe : -1;
            mark.curve = (uint8_t)j;
            mark.selected = g.selected;
            out->push_back(mark);
        }
    }
}

HandleHit handleAt(const std::vector<Keyframe>& keys, const TrackView& view, const ValueAxis& axis,
                   const bool shown[kValueCount], int bucket, double x, double y, double reach) {
    HandleHit hit;
    // The sideways reach is at least a bucket, so a keyframe merged into a column can be pressed
    // anywhere across that column.
    const double aside = std::max(reach, (double)bucket);
    double best = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const double dx = std::fabs(xAtTime(view, keys[i].time) - x);
        if (!(dx <= aside)) continue;
        for (int j = 0; j < kValueCount; ++j) {
            if (!shown[j]) continue;
            const double dy = std::fabs(yOfValue(axis, keys[i].values[j]) - y);
            if (!(dy <= reach)) continue;
            const double distance = dx * dx + dy * dy;
            // An equal distance replaces the earlier hit, so among ties the last keyframe, drawn
            // on top, wins; the negated tests above also skip NaN distances.
            if (hit.found() && distance > best) continue;
            best = distance;
            hit.keyframe = (int32_t)i;
            hit.curve = j;
        }
    }
    return hit;
}
