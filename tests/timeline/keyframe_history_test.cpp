// The keyframe history: the operations run as the editor runs them (each
// followed by the frame's observation, drags held over several frames,
// controller values posted from another thread), then undone and redone.
// What is compared is what a user keeps: the saved text and the selection.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "timeline/keyframe_history.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline_fixture.h"

namespace {

// One frame of the editor: the observation after the interface frame.
void frame(bool held = false) { recordKeyframeFrame(keyframeClockSeconds(), held); }
// A frame long enough after the last controller move to end its step.
void restedFrame() { recordKeyframeFrame(keyframeClockSeconds() + kControllerRest + 0.1, false); }

// ---- the operations, each one step ----
enum Op { kAdd, kDelete, kTimeDrag, kValueDrag, kLoad, kBurst };

const char* const kLoadedScript =
    "3\n0.00\t0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1\n"
    "7.50\t0.7 0.6 0.5 0.4 0.3 0.2 0.1 0.0 0.9 0.8 0.7 0.6 0.5 0.4 0.3 0.2 0.1 0.0\n"
    "30.00\t0.9\n";

// What the user does before the change itself: the selection it acts on.
void prepare(Op op, int round) {
    int32_t last = keyCount() - 1;
    if (op == kAdd) selectKeyframe(round % (last > 0 ? last : 1));
    if (op == kDelete || op == kTimeDrag) selectKeyframe(last > 1 ? 1 + round % (last - 1) : 0);
    if (op == kValueDrag) selectKeyframe(round % (last + 1));
    frame();
}

// The change, closed as its step: a click, a drag released, a burst rested.
void act(Op op, int round) {
    switch (op) {
    case kAdd:
        timeLine.addKeyframe(currentKeyframe);
        frame();
        break;
    case kDelete:
        deleteKeyframe();
        frame();
        break;
    case kTimeDrag: {
        float from = currentKeyframeTime();
        for (int i = 1; i <= 4; ++i) {  // pressed, moved over four frames, released
            setKeyframeTime(from + 0.7f * i);
            frame(true);
        }
        frame(false);
        break;
    }
    case kValueDrag:
        for (int i = 0; i < 5; ++i) {
            setCurrentValue(round % 18, 0.1f * i + 0.05f * round);
            frame(true);
        }
        frame(false);
        break;
    case kLoad:
        loadScriptText(kLoadedScript);
        frame();
        break;
    case kBurst:
        // One controller over three frames.
        for (float v : {0.25f, 0.875f, 0.5f + 0.01f * round}) {
            fromOtherThread([v] { setCurrentValue(4, v); });
            applyPendingValues();
            frame();
        }
        restedFrame();
        break;
    }
}

void run(Op op, int round) {
    prepare(op, round);
    act(op, round);
}

void startHistory() {
    resetKeyframeHistory();
    applyPendingValues();
    setList({keyAt(0, 0.2f), keyAt(10, 0.4f), keyAt(20, 0.6f), keyAt(30, 0.8f)}, 0);
    frame();
}

struct SequenceCase {
    const char* name;
    std::vector<Op> ops;
    const char* mixture;  // u = undo, r = redo, from the end of the sequence
};

// After an undo the list is as saved before the change, and the selection is
// the one the change was made with (so the user sees the keyframe it touched);
// after a redo both are as they were once the change was done.
TEST(KeyframeHistory, EverySequenceUndoesAndRedoesToTheSavedTextAndSelection) {
    const SequenceCase cases[] = {
        {"add, add, delete", {kAdd, kAdd, kDelete}, "uurrururuu"},
        {"drags of time and value", {kValueDrag, kTimeDrag, kValueDrag, kTimeDrag}, "uuururuurrrr"},
        {"load over edits, edits after the load", {kAdd, kValueDrag, kLoad, kTimeDrag, kDelete}, "uuuurrruuuurr"},
        {"controller bursts between edits", {kBurst, kAdd, kBurst, kValueDrag, kBurst}, "uuurruuuurrrr"},
        {"one of each, twice", {kAdd, kTimeDrag, kValueDrag, kBurst, kLoad, kDelete, kAdd, kTimeDrag, kValueDrag,
                                kBurst, kLoad, kDelete}, "uuuuuuurrruuuuuuuurrrrrrrrrrrr"},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        startHistory();
        std::vector<std::string> texts = {savedScriptText()};
        std::vector<int32_t> madeWith;          // selection when change i began
        std::vector<int32_t> doneWith = {-99};  // selection once change i was done
        for (size_t i = 0; i < c.ops.size(); ++i) {
            prepare(c.ops[i], (int)i);
            madeWith.push_back(currentKeyframe);
            act(c.ops[i], (int)i);
            doneWith.push_back(currentKeyframe);
            texts.push_back(savedScriptText());
            ASSERT_NE(texts[i + 1], texts[i]) << "operation " << i << " changed nothing";
        }
        const size_t end = c.ops.size();
        auto expectUndoneTo = [&](size_t at, const char* how) {
            EXPECT_EQ(savedScriptText(), texts[at]) << how << " to point " << at;
            EXPECT_EQ(currentKeyframe, madeWith[at]) << how << " to point " << at;
        };
        auto expectRedoneTo = [&](size_t at, const char* how) {
            EXPECT_EQ(savedScriptText(), texts[at]) << how << " to point " << at;
            EXPECT_EQ(currentKeyframe, doneWith[at]) << how << " to point " << at;
        };

        for (size_t at = end; at-- > 0;) {
            ASSERT_TRUE(undoKeyframeEdit()) << "undo to point " << at;
            expectUndoneTo(at, "undo");
        }
        EXPECT_FALSE(undoKeyframeEdit()) << "nothing before the first point";
        EXPECT_FALSE(canUndoKeyframeEdit());
        for (size_t at = 1; at <= end; ++at) {
            ASSERT_TRUE(redoKeyframeEdit()) << "redo to point " << at;
            expectRedoneTo(at, "redo");
        }
        EXPECT_FALSE(redoKeyframeEdit()) << "nothing after the last point";
        EXPECT_FALSE(canRedoKeyframeEdit());

        size_t at = end;
        for (const char* m = c.mixture; *m; ++m) {
            bool undo = *m == 'u';
            ASSERT_TRUE(undo ? undoKeyframeEdit() : redoKeyframeEdit()) << (undo ? "undo" : "redo") << " from " << at;
            if (undo) expectUndoneTo(--at, "mixed undo"); else expectRedoneTo(++at, "mixed redo");
        }
    }
}

// ---- what is a step and what is not ----

TEST(KeyframeHistory, SelectionPlaybackAndSaveAreNoSteps) {
    startHistory();
    selectNextKeyframe();
    frame();
    selectKeyframe(3);
    frame();
    savedScriptText();
    frame();
    EXPECT_FALSE(canUndoKeyframeEdit());
    EXPECT_FALSE(undoKeyframeEdit());
    EXPECT_EQ(currentKeyframe, 3) << "a refused undo leaves the selection";
}

TEST(KeyframeHistory, ANewChangeDropsRedo) {
    startHistory();
    run(kAdd, 0);
    run(kAdd, 1);
    ASSERT_TRUE(undoKeyframeEdit());
    EXPECT_TRUE(canRedoKeyframeEdit());
    run(kValueDrag, 2);
    EXPECT_FALSE(canRedoKeyframeEdit());
    EXPECT_FALSE(redoKeyframeEdit());
}

TEST(KeyframeHistory, ADragThatEndsWhereItBeganIsNoStep) {
    startHistory();
    selectKeyframe(1);
    frame();
    for (float v : {0.9f, 0.1f, 0.4f}) {  // 0.4 is where keyframe 1 began
        setCurrentValue(7, v);
        frame(true);
    }
    frame(false);
    EXPECT_FALSE(canUndoKeyframeEdit());
}

TEST(KeyframeHistory, StepsGroupByPressAndByControllerRest) {
    struct Case {
        const char* name;
        std::vector<const char*> frames;  // per frame: d = drag write held, r = released, c = controller move, p = rest
        int steps;
    };
    const Case cases[] = {
        {"one press, many frames", {"d", "d", "d", "r"}, 1},
        {"two presses", {"d", "d", "r", "d", "r"}, 2},
        {"one burst over frames", {"c", "c", "c", "p"}, 1},
        {"a rest splits a burst", {"c", "c", "p", "c", "p"}, 2},
        {"a drag ends the burst before it", {"c", "d", "r", "p"}, 2},
        {"a controller move ends the held drag", {"d", "c", "p", "r"}, 2},
    };
    for (const Case& c : cases) {
        startHistory();
        float v = 0.0f;
        for (const char* f : c.frames) {
            v += 0.03f;
            if (*f == 'd') {
                setCurrentValue(0, v);
                frame(true);
            } else if (*f == 'r') {
                frame(false);
            } else if (*f == 'c') {
                fromOtherThread([v] { setCurrentValue(1, v); });
                applyPendingValues();
                frame(false);
            } else {
                restedFrame();
            }
        }
        int steps = 0;
        while (undoKeyframeEdit()) ++steps;
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(timeLine.keyframes[0].values[0], 0.2f) << c.name;
        EXPECT_EQ(timeLine.keyframes[0].values[1], 0.2f) << c.name;
    }
}

// One press whose frames touch different keyframes, or insert one and then
// move it (as an insert by double-click followed by a drag does): one step,
// whatever order the frames come in.
TEST(KeyframeHistory, OnePressOverSeveralKeyframesIsOneStep) {
    struct Case {
        const char* name;
        std::vector<int> frames;  // keyframe whose value 3 the frame writes; -1 inserts after keyframe 1
    };
    const Case cases[] = {
        {"left to right", {1, 2}},
        {"right to left", {2, 1}},
        {"apart, then between", {0, 3, 2}},
        {"insert, then move it", {-1, 2, 2}},
        {"edit, insert before it, edit again", {3, -1, 4}},
    };
    for (const Case& c : cases) {
        startHistory();
        const std::string started = savedScriptText();
        float v = 0.0f;
        for (int k : c.frames) {
            if (k < 0) {
                timeLine.addKeyframe(1);
            } else {
                selectKeyframe(k);
                setCurrentValue(3, v += 0.1f);
            }
            frame(true);
        }
        frame(false);
        const std::string done = savedScriptText();
        ASSERT_TRUE(undoKeyframeEdit()) << c.name;
        EXPECT_EQ(savedScriptText(), started) << c.name;
        EXPECT_FALSE(canUndoKeyframeEdit()) << c.name;
        ASSERT_TRUE(redoKeyframeEdit()) << c.name;
        EXPECT_EQ(savedScriptText(), done) << c.name;
    }
}

// Two knobs turned together: each undoes its own value, neither the other's.
TEST(KeyframeHistory, ControllersMovedTogetherUndoSeparately) {
    startHistory();
    for (int i = 1; i <= 3; ++i) {
        fromOtherThread([i] { setCurrentValue(2, 0.1f * i); setCurrentValue(9, 0.9f - 0.1f * i); });
        applyPendingValues();
        frame();
    }
    restedFrame();
    const float* values = timeLine.keyframes[0].values;
    ASSERT_TRUE(undoKeyframeEdit());
    EXPECT_NE(values[2], 0.2f);
    EXPECT_EQ(values[9], 0.2f);
    ASSERT_TRUE(undoKeyframeEdit());
    EXPECT_EQ(values[2], 0.2f);
    EXPECT_FALSE(undoKeyframeEdit());
}

// Undo while a burst or a drag is still open ends it and undoes it whole,
// parked controller values included.
TEST(KeyframeHistory, UndoEndsTheOpenStepFirst) {
    startHistory();
    fromOtherThread([] { setCurrentValue(5, 0.9f); });
    applyPendingValues();
    frame();
    fromOtherThread([] { setCurrentValue(5, 1.0f); });  // parked, not yet applied
    ASSERT_TRUE(undoKeyframeEdit());
    EXPECT_EQ(currentValue(5), 0.2f);
    ASSERT_TRUE(redoKeyframeEdit());
    EXPECT_EQ(currentValue(5), 1.0f);

    setCurrentValue(6, 0.7f);
    frame(true);
    ASSERT_TRUE(undoKeyframeEdit()) << "the held drag";
    EXPECT_EQ(currentValue(6), 0.2f);
    EXPECT_EQ(currentValue(5), 1.0f);
}

TEST(KeyframeHistory, NothingIsRecordedBeforeTheFirstFrame) {
    resetKeyframeHistory();
    setList({}, 0);
    appendDefaultKeyframes(30.0f);
    loadScriptText(kLoadedScript);
    frame();
    EXPECT_FALSE(canUndoKeyframeEdit()) << "start-up's list is no step";
}

// ---- cost ----

TEST(KeyframeHistory, KeepsAThousandStepsAndStoresOnlyWhatChanged) {
    startHistory();
    std::vector<Keyframe> big(1000, keyAt(1, 0.3f));
    for (size_t i = 0; i < big.size(); ++i) big[i].time = (float)i;
    timeLine.keyframes = big;
    frame();
    const std::vector<Keyframe> start = timeLine.keyframes;
    ASSERT_TRUE(undoKeyframeEdit()) << "the replaced list is one step";
    ASSERT_TRUE(redoKeyframeEdit());
    size_t afterLoad = keyframeHistoryBytes();

    const int steps = 1200;
    for (int i = 0; i < steps; ++i) {
        selectKeyframe(i % 999);
        setCurrentValue(i % 18, 0.5f + 0.0001f * i);  // never the 0.3 it had
        frame(true);
        frame(false);
    }
    size_t perStep = (keyframeHistoryBytes() - afterLoad) / steps;
    EXPECT_LT(perStep, 8 * sizeof(Keyframe)) << "a value drag stores its keyframe, not the list";
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(undoKeyframeEdit()) << "step " << i;
    ASSERT_EQ(timeLine.keyframes.size(), start.size());
    EXPECT_EQ(memcmp(timeLine.keyframes.data(), start.data(), start.size() * sizeof(Keyframe)), 0);
}

TEST(KeyframeHistory, TheOldestStepsGoPastTheBudget) {
    startHistory();
    // Each load replaces about 8 MB with about 8 MB: a step of some 16 MB.
    std::vector<Keyframe> big(110000, keyAt(1, 0.3f));
    for (int round = 0; round < 6; ++round) {
        for (Keyframe& k : big) k.time = (float)round;
        timeLine.keyframes = big;
        frame();
        EXPECT_LE(keyframeHistoryBytes(), kHistoryBudget) << "round " << round;
    }
    int steps = 0;
    while (undoKeyframeEdit()) ++steps;
    EXPECT_GE(steps, 3);
    EXPECT_LT(steps, 6);
    EXPECT_EQ(timeLine.keyframes[0].time, (float)(5 - steps)) << "the newest steps were kept";
}

// ---- threads ----

// A controller keeps posting values while the main thread edits, undoes and
// redoes; run under ThreadSanitizer by ./test.sh. Every change is a step, so
// undoing all of them gives back the starting list exactly.
TEST(KeyframeHistory, ControllerThreadWhileTheMainThreadRecordsAndUndoes) {
    startHistory();
    const std::string started = savedScriptText();
    std::atomic<bool> stop{false};
    std::atomic<long> writes{0};
    std::thread writer([&] {
        for (unsigned i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            setCurrentValue((int)(i % 3), (float)(i % 128) / 128.0f);
            writes.fetch_add(1, std::memory_order_relaxed);
        }
    });
    while (writes.load() == 0) std::this_thread::yield();
    for (int round = 0; round < 3000; ++round) {
        switch (round % 6) {
        case 0: timeLine.addKeyframe(currentKeyframe); break;
        case 1: setCurrentValue(10, 0.25f); break;
        case 2: undoKeyframeEdit(); break;
        case 3: deleteKeyframe(); break;
        case 4: redoKeyframeEdit(); break;
        case 5: selectKeyframe(round % 5); break;
        }
        applyPendingValues();
        frame(round % 4 == 1);
    }
    stop = true;
    writer.join();
    applyPendingValues();
    restedFrame();
    while (undoKeyframeEdit()) {
    }
    EXPECT_GT(writes.load(), 0);
    EXPECT_EQ(savedScriptText(), started);
}

}  // namespace
