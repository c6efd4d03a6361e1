/*
 * Implements the shaping operations on one value across selected keyframes. A drag first captures
 * a ValueSpan: the selected indices, each keyframe's value at that moment, and their mean.
 * moveValues and scaleValues always compute from that capture, never from the current list, so
 * repeated calls during one drag do not compound. setValues and rampValues write straight from the
 * selection flags and return how many values changed, while selectedValues and selectedValueRanges
 * only read. A value index outside 0..kValueCount-1 returns early without touching the list.
 */
#include "timeline/value_shaping.h"

#include <algorithm>
#include <cmath>

namespace {

float clampShapedValue(double v) { return (float)std::min(std::max(v, (double)kLowestValue), (double)kHighestValue); }

// A flags vector shorter than the list leaves the keyframes past its end unselected.
bool shapedSelected(const std::vector<unsigned char>& flags, size_t i) { return i < flags.size() && flags[i] != 0; }

bool shapedValueIndex(int value) { return value >= 0 && value < kValueCount; }

// An empty span gets mean 0, so no division by zero happens.
void findSpanMean(ValueSpan* span) {
    double sum = 0;
    for (float v : span->before) sum += v;
    span->mean = span->before.empty() ? 0.0 : sum / (double)span->before.size();
}

}  // namespace

ValueSpan captureValues(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags, int value) {
    ValueSpan span;
    span.value = value;
    if (!shapedValueIndex(value)) return span;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!shapedSelected(flags, i)) continue;
        span.keyframes.push_back((int32_t)i);
        span.before.push_back(keys[i].values[value]);
    }
    findSpanMean(&span);
    return span;
}

ValueSpan captureValue(const std::vector<Keyframe>& keys, int32_t keyframe, int value) {
    ValueSpan span;
    span.value = value;
    // A keyframe outside the list yields a span with no keyframes, so moveValues and scaleValues
    // on it change nothing.
    if (!shapedValueIndex(value) || keyframe < 0 || (size_t)keyframe >= keys.size()) return span;
    span.keyframes.push_back(keyframe);
    span.before.push_back(keys[keyframe].values[value]);
    findSpanMean(&span);
    return span;
}

void moveValues(std::vector<Keyframe>* keys, const ValueSpan& span, double amount) {
    if (!shapedValueIndex(span.value)) return;
    for (size_t n = 0; n < span.keyframes.size(); ++n) {
        const int32_t i = span.keyframes[n];
        // Each index is checked again because the list may have shrunk since the capture; indices
        // that now fall outside are skipped.
        if (i >= 0 && (size_t)i < keys->size()) (*keys)[i].values[span.value] = clampShapedValue(span.before[n] + amount);
    }
}

void scaleValues(std::vector<Keyframe>* keys, const ValueSpan& span, double factor) {
    if (!shapedValueIndex(span.value)) return;
    factor = std::max(factor, 0.0);
    for (size_t n = 0; n < span.keyframes.size(); ++n) {
        const int32_t i = span.keyframes[n];
        // Example: mean 0.5, start value 0.7 and factor 2 give 0.5 + 2 × 0.2 = 0.9.
        const double scaled = span.mean + factor * (span.before[n] - span.mean);
        if (i >= 0 && (size_t)i < keys->size()) (*keys)[i].values[span.value] = clampShapedValue(scaled);
    }
}

double scaleFactorFor(double dragged, double mean, double amount) {
    double distance = dragged - mean;
    // The mean of 32-bit values carries rounding: within a millionth is at the mean.
    if (std::fabs(distance) < kScaleReach) distance = distance < -1e-6 ? -kScaleReach : kScaleReach;
    return std::max(0.0, 1.0 + amount / distance);
}

int setValues(std::vector<Keyframe>* keys, const std::vector<unsigned char>& flags, int value, float to) {
    if (!shapedValueIndex(value)) return 0;
    const float clamped = clampShapedValue(to);
    int changed = 0;
    for (size_t i = 0; i < keys->size(); ++i) {
        if (!shapedSelected(flags, i)) continue;
        float& v = (*keys)[i].values[value];
        // Only values that actually differ are counted, so setting the same value twice returns 0
        // the second time.
        changed += v != clamped;
        v = clamped;
    }
    return changed;
}

int rampValues(std::vector<Keyframe>* keys, const std::vector<unsigned char>& flags, int value) {
    if (!shapedValueIndex(value)) return 0;
    // The ends: the earliest selected (the first in the list of equal times)
    // and the latest (the last in the list of equal times).
    int32_t first = -1, last = -1, count = 0;
    for (size_t i = 0; i < keys->size(); ++i) {
        if (!shapedSelected(flags, i)) continue;
        ++count;
        const float t = (*keys)[i].time;
        // Strict < keeps the first list position among equal earliest times, while >= on the next
        // line moves to the last position among equal latest times.
        if (first < 0 || t < (*keys)[first].time) first = (int32_t)i;
        if (last < 0 || t >= (*keys)[last].time) last = (int32_t)i;
    }
    // With two or fewer selected there is nothing between the ends to ramp.
    if (count < 3) return 0;
    const double t0 = (*keys)[first].time, t1 = (*keys)[last].time;
    // Written as a negation so that NaN times also return without changes.
    if (!(t1 > t0)) return 0;
    const double v0 = (*keys)[first].values[value], v1 = (*keys)[last].values[value];
    int changed = 0;
    for (size_t i = 0; i < keys->size(); ++i) {
        if (!shapedSelected(flags, i) || (int32_t)i == first || (int32_t)i == last) continue;
        // Example: t0 0, t1 4, time 1 give along 0.25; with v0 0.2 and v1 0.6 the value becomes
        // 0.3.
        const double along = ((*keys)[i].time - t0) / (t1 - t0);
        const float on = (float)(v0 + along * (v1 - v0));
        float& v = (*keys)[i].values[value];
        changed += v != on;
        v = on;
    }
    return changed;
}

ValueRange selectedValues(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags, int value) {
    ValueRange range;
    if (!shapedValueIndex(value)) return range;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!shapedSelected(flags, i)) continue;
        const float v = keys[i].values[value];
        range.lowest = range.count == 0 ? v : std::min(range.lowest, v);
        range.highest = range.count == 0 ? v : std::max(range.highest, v);
        ++range.count;
    }
    return range;
}

void selectedValueRanges(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags,
                         ValueRange out[kValueCount]) {
    for (int j = 0; j < kValueCount; ++j) out[j] = ValueRange();
    // Stops at the shorter of the two vectors, matching shapedSelected's handling of short flags.
    const size_t n = std::min(keys.size(), flags.size());
    for (size_t i = 0; i < n; ++i) {
        if (!flags[i]) continue;
        for (int j = 0; j < kValueCount; ++j) {
            const float v = keys[i].values[j];
            ValueRange& range = out[j];
            range.lowest = range.count == 0 ? v : std::min(range.lowest, v);
            range.highest = range.count == 0 ? v : std::max(range.highest, v);
            ++range.count;
        }
    }
}
