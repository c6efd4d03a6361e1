#include "timeline/pending_values.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "timeline/keyframe.h"
#include "timeline/keyframe_history.h"
#include "timeline/timeline.h"

// One slot per value index holding the float's bits and its arrival time, and
// a mask of the slots written since the last apply. The writer stores the
// value before it sets the bit (release); the reader clears the mask before it
// reads the values (acquire), so a value written in between is applied now and
// again next time.
static std::atomic<uint32_t> pendingBits[kValueCount];
static std::atomic<double> pendingArrival[kValueCount];
static std::atomic<uint32_t> pendingMask{0};

void postPendingValue(int index, float value) {
    if ((unsigned)index >= (unsigned)kValueCount) return;
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    pendingBits[index].store(bits, std::memory_order_relaxed);
    pendingArrival[index].store(keyframeClockSeconds(), std::memory_order_relaxed);
    pendingMask.fetch_or(1u << index, std::memory_order_release);
}

void applyPendingValues() {
    uint32_t mask = pendingMask.exchange(0, std::memory_order_acquire);
    if (mask == 0) return;
    settleKeyframeChanges();
    int32_t n = (int32_t)timeLine.keyframes.size();
    if (currentKeyframe < 0 || currentKeyframe >= n) return;
    Keyframe& current = timeLine.keyframes[currentKeyframe];
    for (int i = 0; i < kValueCount; ++i) {
        if (!(mask & (1u << i))) continue;
        uint32_t bits = pendingBits[i].load(std::memory_order_relaxed);
        float before = current.values[i];
        memcpy(&current.values[i], &bits, sizeof bits);
        recordControllerValue(i, currentKeyframe, before, current.values[i],
                              pendingArrival[i].load(std::memory_order_relaxed));
    }
}
