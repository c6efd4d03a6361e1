// Helpers that set the global keyframe list to a known state for a test.
#pragma once
#include <initializer_list>

#include "timeline/timeline.h"

inline Keyframe keyAt(float time, float value = 0.5f) {
    Keyframe k;
    k.time = time;
    for (float& v : k.values) v = value;
    return k;
}

inline void setList(std::initializer_list<Keyframe> keys, int current = 0) {
    timeLine.keyframes.assign(keys.begin(), keys.end());
    currentKeyframe = current;
}

inline int keyCount() { return (int)timeLine.keyframes.size(); }
