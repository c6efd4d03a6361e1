// undo-bench: what the keyframe history holds for 1,000 value-drag steps on a
// list of the demo script's size (101 keyframes), measured as heap growth,
// beside a floor that keeps just the two records each step changes (before
// and after) and beside a copy of the whole list per step; also what the
// history itself counts against its budget, how many such steps the budget
// holds, and the cost of the once-a-frame observation beside a plain compare
// of the list with a copy. Prints "name: value" lines.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "bench_clock.h"
#include "timeline/keyframe_history.h"
#include "timeline/timeline.h"

namespace {

const int kSteps = 1000;
const int kKeyframes = 101;

size_t heapInUse() { return mallinfo2().uordblks; }

void fillList(int count) {
    timeLine.keyframes.clear();
    for (int i = 0; i < count; ++i) {
        Keyframe k;
        k.time = 2.0f * i;
        for (int j = 0; j < kValueCount; ++j) k.values[j] = (float)((i * 7 + j * 3) % 100) / 100.0f;
        timeLine.keyframes.push_back(k);
    }
    currentKeyframe = 0;
}

// One drag of a value slider: three frames held, one released.
void valueDrag(int step) {
    selectKeyframe(step % kKeyframes);
    for (int frame = 0; frame < 3; ++frame) {
        setCurrentValue(step % kValueCount, (float)((step + frame) % 97) / 97.0f);
        recordKeyframeFrame(0.0, true);
    }
    recordKeyframeFrame(0.0, false);
}

double perStep(size_t before, size_t after) { return (double)(after - before) / kSteps; }

}  // namespace

int main() {
    fillList(kKeyframes);
    recordKeyframeFrame(0.0, false);

    size_t heapBefore = heapInUse();
    size_t countedBefore = keyframeHistoryBytes();
    for (int i = 0; i < kSteps; ++i) valueDrag(i);
    double undoBytes = perStep(heapBefore, heapInUse());
    double countedBytes = perStep(countedBefore, keyframeHistoryBytes());

    // The floor: each step's changed record, before and after, in a vector of its own.
    std::vector<std::vector<Keyframe>> floor;
    floor.reserve(kSteps);
    size_t floorBefore = heapInUse();
    for (int i = 0; i < kSteps; ++i) floor.push_back(std::vector<Keyframe>(2, timeLine.keyframes[i % kKeyframes]));
    double floorBytes = perStep(floorBefore, heapInUse()) + sizeof(std::vector<Keyframe>);

    std::deque<std::vector<Keyframe>> copies;
    size_t copiesBefore = heapInUse();
    for (int i = 0; i < kSteps; ++i) copies.push_back(timeLine.keyframes);
    double copyBytes = perStep(copiesBefore, heapInUse());

    printf("undo_bytes_per_step: %.0f\n", undoBytes);
    printf("undo_counted_bytes_per_step: %.0f\n", countedBytes);
    printf("undo_floor_bytes_per_step: %.0f\n", floorBytes);
    printf("undo_ratio_to_floor: %.2f\n", undoBytes / floorBytes);
    printf("list_copy_bytes_per_step: %.0f\n", copyBytes);
    printf("undo_steps_in_budget: %.0f\n", (double)kHistoryBudget / (undoBytes > countedBytes ? undoBytes : countedBytes));

    // The observation of a frame without a change, on a list of 1,000 keyframes.
    fillList(1000);
    recordKeyframeFrame(0.0, false);
    const int kFrames = 20000;
    double start = nowMs();
    for (int i = 0; i < kFrames; ++i) recordKeyframeFrame(0.0, false);
    double observeNs = (nowMs() - start) * 1.0e6 / kFrames;
    std::vector<Keyframe> copy = timeLine.keyframes;
    volatile int sink = 0;
    start = nowMs();
    for (int i = 0; i < kFrames; ++i) sink += memcmp(copy.data(), timeLine.keyframes.data(), copy.size() * sizeof(Keyframe));
    double compareNs = (nowMs() - start) * 1.0e6 / kFrames;
    printf("undo_frame_ns_1000_keyframes: %.0f\n", observeNs);
    printf("list_compare_ns_1000_keyframes: %.0f\n", compareNs);
    return sink;
}
