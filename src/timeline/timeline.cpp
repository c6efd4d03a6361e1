#include "timeline/timeline.h"

#include <pthread.h>

#include <cmath>

#include "common/process_order.h"
#include "timeline/interpolate.h"
#include "timeline/pending_values.h"

// Recorded while the process starts, which happens on the main thread. A plain
// value, so that no later initialisation of this file can reset it.
static pthread_t mainThread;

TimeLine::TimeLine() { mainThread = pthread_self(); }
TimeLine::~TimeLine() {}

TimeLine timeLine PROCESS_START(kOrderTimeLine);
int32_t currentKeyframe = 0;

static int32_t keyframeCount() { return (int32_t)timeLine.keyframes.size(); }

static bool hasCurrentKeyframe() {
    return currentKeyframe >= 0 && currentKeyframe < keyframeCount();
}

bool TimeLine::addKeyframe(int32_t index) {
    applyPendingValues();
    int32_t n = (int32_t)keyframes.size();
    int32_t a = index == n - 1 ? n - 2 : index;
    if (a < 0 || a >= n - 1) return false;

    keyframes.insert(keyframes.begin() + a + 1, Keyframe());
    const Keyframe& before = keyframes[a];
    const Keyframe& after = keyframes[a + 2];
    Keyframe& added = keyframes[a + 1];
    added.time = (before.time + after.time) * 0.5f;
    for (int j = 0; j < kValueCount; ++j) added.values[j] = (before.values[j] + after.values[j]) * 0.5f;
    return true;
}

void deleteKeyframe() {
    applyPendingValues();
    int32_t c = currentKeyframe;
    if (c <= 0 || c >= keyframeCount() - 1) return;
    timeLine.keyframes.erase(timeLine.keyframes.begin() + c);
}

void selectPreviousKeyframe() {
    applyPendingValues();
    currentKeyframe = currentKeyframe - 1 < 0 ? 0 : currentKeyframe - 1;
}

void selectNextKeyframe() {
    applyPendingValues();
    int32_t n = keyframeCount();
    currentKeyframe = currentKeyframe + 1 < n ? currentKeyframe + 1 : n - 1;
}

void selectKeyframe(int32_t index) {
    applyPendingValues();
    currentKeyframe = index;
}

float currentKeyframeTime() {
    return hasCurrentKeyframe() ? timeLine.keyframes[currentKeyframe].time : -1.0f;
}

// The unsigned comparison refuses negative indices as well.
static bool isValueIndex(int index) { return (unsigned)index <= 17u; }

float currentValue(int index) {
    if (!hasCurrentKeyframe() || !isValueIndex(index)) return -1.0f;
    return timeLine.keyframes[currentKeyframe].values[index];
}

void setCurrentValue(int index, float value) {
    if (!pthread_equal(pthread_self(), mainThread)) {
        postPendingValue(index, value);
        return;
    }
    applyPendingValues();  // earlier writes from other threads come first
    if (!hasCurrentKeyframe() || !isValueIndex(index)) return;
    timeLine.keyframes[currentKeyframe].values[index] = value;
}

void setKeyframeTime(float time) {
    int32_t c = currentKeyframe;
    if (c <= 0 || c >= keyframeCount() - 1) return;
    float lower = timeLine.keyframes[c - 1].time + 0.01f;
    float upper = timeLine.keyframes[c + 1].time - 0.01f;
    // Lower bound first, upper bound last: neighbours closer than 0.02 s give `upper`.
    float clamped = time > lower ? time : lower;
    clamped = upper < clamped ? upper : clamped;
    // Neighbours closer than 0.02 s put `upper` below the predecessor; the
    // list must stay in time order, so the neighbours themselves bound last.
    // A list already out of order (a script taken as written) has no such
    // room and keeps the bounds' result.
    const float previous = timeLine.keyframes[c - 1].time;
    const float next = timeLine.keyframes[c + 1].time;
    if (previous <= next) {
        clamped = clamped < previous ? previous : clamped;
        clamped = next < clamped ? next : clamped;
    }
    timeLine.keyframes[c].time = clamped;
}

// The keyframe nearest to `time` within the 0.01 s that separates neighbours, or -1.
static int32_t keyframeNear(float time) {
    int32_t nearest = -1;
    float best = 0.01f;
    for (int32_t i = 0; i < keyframeCount(); ++i) {
        float distance = std::fabs(timeLine.keyframes[i].time - time);
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

int32_t insertKeyframeAt(float time) {
    applyPendingValues();
    int32_t index = keyframeNear(time);
    if (index < 0) {
        Keyframe added;
        added.time = time;
        interpolateValues(time, added.values);  // from the track as it is before the insertion
        // After every keyframe not later than `time`, so that the list stays in time order.
        index = 0;
        while (index < keyframeCount() && timeLine.keyframes[index].time <= time) ++index;
        timeLine.keyframes.insert(timeLine.keyframes.begin() + index, added);
    }
    currentKeyframe = index;
    return index;
}

void appendDefaultKeyframes(float musicLength) {
    applyPendingValues();
    Keyframe first;
    first.time = 0.0f;
    for (float& v : first.values) v = kDefaultValue;
    Keyframe last = first;
    last.time = musicLength;
    timeLine.keyframes.push_back(first);
    timeLine.keyframes.push_back(last);
}
