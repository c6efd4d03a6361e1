/*
 * Checks that controller values written from another thread through setCurrentValue are parked and
 * reach a keyframe only when the main thread applies them, either through applyPendingValues or
 * through list operations that apply first. Each test starts from keyframes whose values are all
 * 0.5, so any other value shows a write that landed. The cases cover the latest write winning,
 * writes dropped when the list is empty, when no keyframe is current or when the index is out of
 * range, and writes landing in the list they were made on. A stress run races list edits, loads
 * and interpolation against a writer thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "timeline/interpolate.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline_fixture.h"

namespace {

TEST(ConcurrentWrite, LandsInTheCurrentKeyframeAtTheNextApply) {
    // The second argument makes keyframe 1, at 10 s, current, so only its values may change.
    setList({keyAt(0), keyAt(10), keyAt(20)}, 1);
    fromOtherThread([] { setCurrentValue(0, 0.25f); setCurrentValue(0, 0.75f); setCurrentValue(17, 0.125f); });
    EXPECT_EQ(currentValue(0), 0.5f) << "parked until the main thread applies it";
    applyPendingValues();
    EXPECT_EQ(currentValue(0), 0.75f) << "the latest write wins";
    EXPECT_EQ(currentValue(17), 0.125f);
    // The neighbouring keyframes must keep their values, since writes go only to the current one.
    EXPECT_EQ(timeLine.keyframes[0].values[0], 0.5f);
    EXPECT_EQ(timeLine.keyframes[2].values[0], 0.5f);
}

TEST(ConcurrentWrite, WritesBeforeTheListIsFilledWriteNothing) {
    setList({}, 0);
    // With no keyframes the write is dropped, not held for the list appended afterwards.
    fromOtherThread([] { setCurrentValue(3, 0.9f); });
    appendDefaultKeyframes(100.0f);
    applyPendingValues();
    for (const Keyframe& k : timeLine.keyframes)
        for (float v : k.values) EXPECT_EQ(v, 0.5f);
}

TEST(ConcurrentWrite, WritesWithoutACurrentKeyframeOrOutOfRangeWriteNothing) {
    // Current keyframe 5 is beyond a two-keyframe list, and indices 18 and -1 lie outside the 18
    // values.
    setList({keyAt(0), keyAt(10)}, 5);
    fromOtherThread([] { setCurrentValue(2, 0.9f); setCurrentValue(18, 0.9f); setCurrentValue(-1, 0.9f); });
    applyPendingValues();
    // Once a real keyframe is selected, a second apply still changes nothing, so the first apply
    // discarded the writes.
    currentKeyframe = 1;
    applyPendingValues();
    for (const Keyframe& k : timeLine.keyframes)
        for (float v : k.values) EXPECT_EQ(v, 0.5f);
}

TEST(ConcurrentWrite, ParkedWritesBelongToTheListTheyWereMadeOn) {
    setList({keyAt(0), keyAt(10), keyAt(20)}, 1);
    fromOtherThread([] { setCurrentValue(4, 0.9f); });
    deleteKeyframe();  // applies first, into the keyframe about to go
    EXPECT_EQ(currentValue(4), 0.5f);
    fromOtherThread([] { setCurrentValue(4, 0.9f); });
    selectPreviousKeyframe();  // applies into keyframe 1 before moving to 0
    EXPECT_EQ(currentValue(4), 0.5f);
    EXPECT_EQ(timeLine.keyframes[1].values[4], 0.9f);
}

// A second thread keeps writing controller values while the main thread adds,
// deletes, selects and loads keyframes; run under ThreadSanitizer by ./test.sh.
TEST(ConcurrentWrite, StressWithListChanges) {
    setList({});
    appendDefaultKeyframes(60.0f);
    char path[] = "/tmp/stress-script-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The list is saved so that loadScriptFile in the loop has a file to read.
    ASSERT_EQ(saveScriptFile(path), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> writes{0};
    std::thread writer([&] {
        unsigned i = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            // Indices run from -1 to 18, hitting both out-of-range ends; the values stay in [0,
            // 1), as the final check needs.
            setCurrentValue((int)(i % 20) - 1, (float)(i % 128) / 128.0f);
            ++i;
            writes.fetch_add(1, std::memory_order_relaxed);
        }
    });
    while (writes.load() == 0) std::this_thread::yield();
    for (int round = 0; round < 20000; ++round) {
        switch (round % 8) {
            case 0: timeLine.addKeyframe(currentKeyframe); break;
            case 1: timeLine.addKeyframe(0); break;
            case 2: selectNextKeyframe(); break;
            case 3: deleteKeyframe(); break;
            case 4: selectPreviousKeyframe(); break;
            case 5: applyPendingValues(); break;
            // The load runs only when round % 64 is 6, so one in eight of these rounds reloads the
            // file.
            case 6: if (round % 64 == 6) loadScriptFile(path); break;
            // currentKeyframe may be set beyond the list, giving the no-current-keyframe case
            // under contention.
            case 7: currentKeyframe = round % 5; setCurrentValue(round % 18, 0.5f); break;
        }
        float out[18];
        interpolateValues((float)(round % 60), out);
    }
    stop = true;
    writer.join();
    // A last apply makes parked writes land before the values are checked.
    applyPendingValues();
    unlink(path);
    unlink((std::string(path) + ".bak").c_str());  // the save keeps the file it replaced
    EXPECT_GT(writes.load(), 0);
    for (const Keyframe& k : timeLine.keyframes)
        for (float v : k.values) EXPECT_TRUE(v >= 0.0f && v < 1.0f);
}

}  // namespace
