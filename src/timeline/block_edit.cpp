#include "timeline/block_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool movable(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags, size_t i) {
    return i > 0 && i + 1 < keys.size() && i < flags.size() && flags[i] != 0;
}

// Each maximal run [first, last] of movable selected keyframes, in order.
template <typename Visit>
void forEachRun(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags, Visit visit) {
    size_t i = 1;
    while (i + 1 < keys.size()) {
        if (!movable(keys, flags, i)) {
            ++i;
            continue;
        }
        size_t last = i;
        while (movable(keys, flags, last + 1)) ++last;
        visit(i, last);
        i = last + 1;
    }
}

// The run's bounds as 32-bit times, the way setKeyframeTime computes them.
float lowerBound(const std::vector<Keyframe>& keys, size_t first) { return keys[first - 1].time + kNeighbourGap; }
float upperBound(const std::vector<Keyframe>& keys, size_t last) { return keys[last + 1].time - kNeighbourGap; }

}  // namespace

ShiftRange blockShiftRange(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags) {
    double lowest = -1e300, highest = 1e300;
    bool any = false;
    forEachRun(keys, flags, [&](size_t first, size_t last) {
        any = true;
        lowest = std::max(lowest, (double)lowerBound(keys, first) - keys[first].time);
        highest = std::min(highest, (double)upperBound(keys, last) - keys[last].time);
    });
    ShiftRange range;
    if (!any) return range;
    // A block already closer than the gap may stay where it is, or move away.
    range.lowest = std::min(lowest, 0.0);
    range.highest = std::max(highest, 0.0);
    if (range.lowest > range.highest) range.lowest = range.highest = 0;
    return range;
}

double blockShift(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags, double from,
                  double asked, const SnapDivisions* divisions) {
    const ShiftRange range = blockShiftRange(keys, flags);
    if (!divisions || !hasDivisions(*divisions)) return std::min(std::max(asked - from, range.lowest), range.highest);
    const double earliest = from + range.lowest, latest = from + range.highest;
    double target = snapNearest(*divisions, asked);
    if (target > latest) target = snapAtOrBelow(*divisions, latest);
    if (target < earliest) target = snapAtOrAbove(*divisions, earliest);
    if (target < earliest || target > latest) return 0;  // no division within reach
    return target - from;
}

void shiftBlock(std::vector<Keyframe>* keys, const std::vector<unsigned char>& flags, double shift) {
    const ShiftRange range = blockShiftRange(*keys, flags);
    shift = std::min(std::max(shift, range.lowest), range.highest);
    if (shift == 0) return;
    std::vector<Keyframe>& k = *keys;
    forEachRun(k, flags, [&](size_t first, size_t last) {
        const float lower = lowerBound(k, first), upper = upperBound(k, last);
        for (size_t i = first; i <= last; ++i) k[i].time = (float)(k[i].time + shift);
        // Rounding to 32 bits must not take the run's ends past the bounds.
        if (shift < 0 && k[first].time < lower) k[first].time = lower;
        if (shift > 0 && k[last].time > upper) k[last].time = upper;
    });
}

int32_t deleteBlock(std::vector<Keyframe>* keys, const std::vector<unsigned char>& flags) {
    std::vector<Keyframe>& k = *keys;
    int32_t firstRemoved = -1;
    size_t kept = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        if (movable(k, flags, i)) {
            if (firstRemoved < 0) firstRemoved = (int32_t)kept;
            continue;
        }
        k[kept++] = k[i];
    }
    k.resize(kept);
    return firstRemoved;
}

std::vector<Keyframe> copyBlock(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags) {
    std::vector<Keyframe> clip;
    for (size_t i = 0; i < keys.size() && i < flags.size(); ++i)
        if (flags[i]) clip.push_back(keys[i]);
    if (clip.empty()) return clip;
    const double first = clip[0].time;
    for (Keyframe& c : clip) c.time = (float)(c.time - first);
    return clip;
}

void makeClip(std::vector<Keyframe>* keys) {
    std::vector<Keyframe>& k = *keys;
    std::stable_sort(k.begin(), k.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    size_t kept = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        if (kept > 0 && k[i].time - k[kept - 1].time <= kNeighbourGap) {
            k[kept - 1] = k[i];
            continue;
        }
        k[kept++] = k[i];
    }
    k.resize(kept);
    if (k.empty()) return;
    const double first = k[0].time;
    for (Keyframe& c : k) c.time = (float)(c.time - first);
}

int pasteBlock(std::vector<Keyframe>* keys, const std::vector<Keyframe>& clip, double at,
               std::vector<unsigned char>* pasted, std::string* why) {
    const std::vector<Keyframe>& old = *keys;
    if (old.size() < 2 || clip.empty()) {
        if (why) *why = old.size() < 2 ? "a paste needs the first and the last keyframe" : "nothing to paste";
        return -1;
    }
    const float first = old.front().time, last = old.back().time;
    for (const Keyframe& c : clip) {
        const float t = (float)(at + c.time);
        if (!(t >= first - kNeighbourGap && t <= last + kNeighbourGap)) {
            if (why) {
                char text[160];
                snprintf(text, sizeof text, "the paste would reach %.2f s, outside the keyframes' %.2f to %.2f s",
                         (double)t, (double)first, (double)last);
                *why = text;
            }
            return -1;
        }
    }

    // One pass over both, in time order: each clip keyframe replaces the
    // nearest keyframe within the gap (one already written, or one to come),
    // or goes in before the first later one.
    std::vector<Keyframe> merged;
    std::vector<unsigned char> flags;
    merged.reserve(old.size() + clip.size());
    flags.reserve(old.size() + clip.size());
    size_t i = 0;
    for (const Keyframe& c : clip) {
        Keyframe placed = c;
        placed.time = (float)(at + c.time);
        while (i < old.size() && old[i].time < placed.time - kNeighbourGap) {
            merged.push_back(old[i++]);
            flags.push_back(0);
        }
        // Candidates: the last one written and the old ones within the gap ahead.
        long best = -1;  // index into merged, or -(2 + index into old)
        float bestDistance = kNeighbourGap;
        if (!merged.empty() && std::fabs(placed.time - merged.back().time) <= bestDistance) {
            bestDistance = std::fabs(placed.time - merged.back().time);
            best = (long)merged.size() - 1;
        }
        for (size_t j = i; j < old.size() && old[j].time <= placed.time + kNeighbourGap; ++j) {
            const float distance = std::fabs(old[j].time - placed.time);
            if (distance < bestDistance || (best == -1 && distance <= bestDistance)) {
                bestDistance = distance;
                best = -2 - (long)j;
            }
        }
        if (best <= -2) {
            const size_t j = (size_t)(-2 - best);
            while (i < j) {
                merged.push_back(old[i++]);
                flags.push_back(0);
            }
            merged.push_back(old[i++]);
            flags.push_back(0);
            best = (long)merged.size() - 1;
        }
        if (best >= 0) {
            std::copy(placed.values, placed.values + kValueCount, merged[best].values);
            flags[best] = 1;
            continue;
        }
        merged.push_back(placed);
        flags.push_back(1);
    }
    while (i < old.size()) {
        merged.push_back(old[i++]);
        flags.push_back(0);
    }
    keys->swap(merged);
    pasted->swap(flags);
    return 0;
}
