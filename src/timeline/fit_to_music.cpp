/*
 * Checks whether a keyframe list can be fitted to the music's length and counts the interior
 * keyframes that would be dropped, then applies that plan in place. The plan must come from the
 * same list it is applied to.
 */
#include "timeline/fit_to_music.h"

#include <cmath>

#include "timeline/block_edit.h"

namespace {
// An interior keyframe that would not keep the gap before the new end.
bool lastsBeyond(const Keyframe& k, float end) { return !(k.time <= end - kNeighbourGap); }
}  // namespace

FitPlan planFitToMusic(const std::vector<Keyframe>& keys, double musicLength) {
    FitPlan plan;
    const float end = (float)musicLength;
    // The negated test also rejects NaN, and isfinite catches a length too large for a float.
    if (!(end > 0.0f) || !std::isfinite(end)) {
        plan.why = "there is no music to fit to";
        return plan;
    }
    if (keys.size() < 2) {
        plan.why = "it takes a first and a last keyframe";
        return plan;
    }
    if (lastsBeyond(keys.front(), end)) {
        plan.why = "the first keyframe lies at or after the music's end";
        return plan;
    }
    plan.possible = true;
    plan.end = end;
    for (size_t i = 1; i + 1 < keys.size(); ++i)
        if (lastsBeyond(keys[i], end)) ++plan.beyond;
    plan.changes = plan.beyond > 0 || keys.back().time != end;
    return plan;
}

int32_t fitToMusic(std::vector<Keyframe>* keys, const FitPlan& plan, int32_t current) {
    std::vector<Keyframe>& k = *keys;
    if (!plan.possible || k.size() < 2) return current;
    const size_t count = k.size();
    int32_t follows = -1;
    // Survivors are compacted forward; the write index `kept` never passes `i`.
    size_t kept = 1;  // the first stays where it is
    for (size_t i = 1; i < count; ++i) {
        const bool last = i + 1 == count;
        if (!last && lastsBeyond(k[i], plan.end)) continue;
        // For example, with four keyframes where index 2 is removed and `current` is 3, the result
        // is 2. If `current` itself was removed, the function falls back to the last index.
        if ((int32_t)i == current) follows = (int32_t)kept;
        k[kept++] = k[i];
    }
    if (current == 0) follows = 0;
    k.resize(kept);
    k.back().time = plan.end;
    // An out-of-range `current`, such as -1, comes back unchanged.
    if (current < 0 || current >= (int32_t)count) return current;
    return follows >= 0 ? follows : (int32_t)k.size() - 1;
}
