/*
 * Exercises the keyframe operations on the shared timeLine list and the shared currentKeyframe
 * selection that the fixture provides. These cover midpoint insertion, deleting and stepping the
 * selection, clamped time edits, value reads and writes, insertion at a time, and the default
 * pair. Because the list and selection are global, each test or table row rebuilds both before it
 * acts. Table rows carry a rule string that is streamed into every failure so a failing row names
 * itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "timeline/interpolate.h"
#include "timeline_fixture.h"

namespace {

// Copies the list's times in order, so a test can compare the whole list against one vector
// literal.
std::vector<float> times() {
    std::vector<float> t;
    for (const Keyframe& k : timeLine.keyframes) t.push_back(k.time);
    return t;
}

// One row for addKeyframe: the times before, the index passed in, whether it reports an insertion,
// and the times afterwards.
struct AddCase {
    const char* rule;
    std::vector<float> before;
    int index;
    bool inserted;
    std::vector<float> after;
};

// The rows pin the rule that the new keyframe takes the mean time of two neighbours. Index 0 of
// {0, 183.5} gives 91.75, and both index 1 and index 2 of {0, 10, 20} give 15. Fewer than two
// keyframes, a negative index, or an index at or past the count refuses and leaves the list as it
// was.
TEST(AddKeyframe, InsertsBetweenNeighboursOrRefuses) {
    const AddCase cases[] = {
        {"default list, after the first", {0, 183.5f}, 0, true, {0, 91.75f, 183.5f}},
        {"last index inserts between the last two", {0, 10, 20}, 2, true, {0, 10, 15, 20}},
        {"interior index", {0, 10, 20}, 1, true, {0, 10, 15, 20}},
        {"one keyframe is too few", {5}, 0, false, {5}},
        {"empty list", {}, 0, false, {}},
        {"empty list, index -1", {}, -1, false, {}},
        {"negative index", {0, 10, 20}, -1, false, {0, 10, 20}},
        {"index equal to the count", {0, 10, 20}, 3, false, {0, 10, 20}},
        {"index beyond the list", {0, 10, 20}, 40, false, {0, 10, 20}},
    };
    for (const AddCase& c : cases) {
        timeLine.keyframes.clear();
        for (float t : c.before) timeLine.keyframes.push_back(keyAt(t));
        // Starting the selection at 0 lets the check below prove that an insert never moves it.
        currentKeyframe = 0;
        EXPECT_EQ(timeLine.addKeyframe(c.index), c.inserted) << c.rule;
        EXPECT_EQ(times(), c.after) << c.rule;
        EXPECT_EQ(currentKeyframe, 0) << c.rule;
    }
}

// keyAt gives every value the second argument, so the new keyframe's values are means. Value 0 is
// (0.2 + 0.6) / 2 = 0.4, value 17 is (0.2 + 1.0) / 2 = 0.6, and the time is (0 + 10) / 2 = 5.
TEST(AddKeyframe, NewValuesAreTheMeansOfTheNeighbours) {
    setList({keyAt(0, 0.2f), keyAt(10, 0.6f)});
    timeLine.keyframes[1].values[17] = 1.0f;
    ASSERT_TRUE(timeLine.addKeyframe(0));
    EXPECT_FLOAT_EQ(timeLine.keyframes[1].values[0], 0.4f);
    EXPECT_FLOAT_EQ(timeLine.keyframes[1].values[17], 0.6f);
    EXPECT_EQ(timeLine.keyframes[1].time, 5.0f);
}

// With the last keyframe selected the insert lands between 10 and 20. The selection index stays 2,
// so it now names the new keyframe at 15, and the old last keyframe moves to index 3.
TEST(AddKeyframe, SelectionOfTheLastNowNamesTheNewKeyframe) {
    setList({keyAt(0), keyAt(10), keyAt(20)}, 2);
    ASSERT_TRUE(timeLine.addKeyframe(currentKeyframe));
    EXPECT_EQ(currentKeyframe, 2);
    EXPECT_EQ(currentKeyframeTime(), 15.0f);
    EXPECT_EQ(timeLine.keyframes[3].time, 20.0f);
}

struct SelectionCase {
    const char* rule;
    // Keyframes are built at 0, 10, 20 and so on, one per count.
    int count;
    // The selection set before each operation; rows put it past the end or below 0 on purpose.
    int current;
    int afterDelete;  // count after deleteKeyframe
    int afterNext;    // currentKeyframe after selectNextKeyframe
    int afterPrevious;  // currentKeyframe after selectPreviousKeyframe
};

// The rows show that only an interior selected keyframe is deleted and that deleting never changes
// the index. Next steps match min(current + 1, count - 1), so 7 gives 2, -4 gives -3, and an empty
// list gives -1. Previous steps match max(current - 1, 0), so 7 gives 6 and -4 gives 0.
TEST(Selection, DeleteNextPreviousKeepWithinBounds) {
    const SelectionCase cases[] = {
        {"first keyframe", 3, 0, 3, 1, 0},
        {"last keyframe", 3, 2, 3, 2, 1},
        {"interior keyframe", 3, 1, 2, 2, 0},
        {"beyond a shorter list", 3, 7, 3, 2, 6},
        {"negative selection", 3, -4, 3, -3, 0},
        {"empty list", 0, 0, 0, -1, 0},
    };
    for (const SelectionCase& c : cases) {
        // Each of the three operations starts from the row's own list and selection, not from the
        // result of the one before.
        auto reset = [&] {
            timeLine.keyframes.clear();
            for (int i = 0; i < c.count; ++i) timeLine.keyframes.push_back(keyAt(10.0f * i));
            currentKeyframe = c.current;
        };
        reset();
        deleteKeyframe();
        EXPECT_EQ(keyCount(), c.afterDelete) << c.rule;
        EXPECT_EQ(currentKeyframe, c.current) << c.rule;
        reset();
        selectNextKeyframe();
        EXPECT_EQ(currentKeyframe, c.afterNext) << c.rule;
        reset();
        selectPreviousKeyframe();
        EXPECT_EQ(currentKeyframe, c.afterPrevious) << c.rule;
    }
}

// Deleting index 1 of four leaves the index at 1, which now names the keyframe that was at 20.
TEST(Selection, DeleteNamesTheFollowingKeyframe) {
    setList({keyAt(0), keyAt(10), keyAt(20), keyAt(30)}, 1);
    deleteKeyframe();
    EXPECT_EQ(times(), (std::vector<float>{0, 20, 30}));
    EXPECT_EQ(currentKeyframeTime(), 20.0f);
}

// Next on an empty list drops to count - 1 = -1, and previous then raises it back to 0.
TEST(Selection, EmptyListNextThenPrevious) {
    setList({}, 0);
    selectNextKeyframe();
    EXPECT_EQ(currentKeyframe, -1);
    selectPreviousKeyframe();
    EXPECT_EQ(currentKeyframe, 0);
}

struct TimeCase {
    const char* rule;
    float times[3];
    int current;
    float request;
    float stored;  // time of keyframe `current` afterwards
};

// An interior keyframe is held to at least predecessor + 0.01 and then to at most successor -
// 0.01, so the upper bound is applied last. In the 0.015 row the request 1.0 rises to 1.01 and
// then drops to 1.005. When ordered neighbours sit closer than 0.02 and the upper bound falls
// below the predecessor, the time becomes the predecessor's. In the {5, 3, 1} row the result is
// the plain upper bound 0.99. The first and last keyframes never move.
TEST(SetKeyframeTime, ClampsInteriorKeyframesOnly) {
    const TimeCase cases[] = {
        {"inside the neighbours", {10, 12, 20}, 1, 15, 15},
        {"below the lower bound", {10, 12, 20}, 1, 3, 10.0f + 0.01f},
        {"just above the lower bound", {10, 12, 20}, 1, 10.02f, 10.02f},
        {"above the upper bound", {10, 12, 20}, 1, 25, 20.0f - 0.01f},
        {"neighbours 0.015 apart: the upper bound wins", {1.0f, 1.002f, 1.015f}, 1, 1.0f, 1.015f - 0.01f},
        {"neighbours 0.005 apart: the upper bound would pass the predecessor", {1.0f, 1.002f, 1.005f}, 1, 1.0f,
         1.0f},
        {"neighbours 0.005 apart, a request above both", {1.0f, 1.002f, 1.005f}, 1, 9.0f, 1.0f},
        {"neighbours at the same time", {2.0f, 2.0f, 2.0f}, 1, 0.0f, 2.0f},
        {"a list out of order keeps the bounds' result", {5.0f, 3.0f, 1.0f}, 1, 3.0f, 1.0f - 0.01f},
        {"first keyframe keeps its time", {0, 12, 20}, 0, 15, 0},
        {"last keyframe keeps its time", {0, 12, 20}, 2, 15, 20},
    };
    for (const TimeCase& c : cases) {
        setList({keyAt(c.times[0]), keyAt(c.times[1]), keyAt(c.times[2])}, c.current);
        setKeyframeTime(c.request);
        // Exact comparison, so each expected value such as 10.0f + 0.01f must be built with the
        // same float arithmetic the clamp uses.
        EXPECT_EQ(timeLine.keyframes[c.current].time, c.stored) << c.rule;
    }
}

// Repeated "Add Keyframe" on one gap packs keyframes closer than the 0.01 s
// bounds; dragging any of them to either end must leave the list in order.
TEST(SetKeyframeTime, PackedKeyframesNeverPassANeighbour) {
    // Requests below, on and inside the packed range, and far above it.
    const float requests[] = {-1.0f, 0.0f, 0.005f, 100.0f};
    for (float request : requests) {
        setList({keyAt(0), keyAt(0.04f)}, 0);
        // Each insert at index 0 halves the first gap, giving 0, 0.000625, 0.00125, 0.0025, 0.005,
        // 0.01, 0.02 and 0.04: eight keyframes, mostly far closer together than 0.01.
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(timeLine.addKeyframe(0));
        // Only interior keyframes are moved, and the list is not rebuilt between them, so each
        // move starts from the list the earlier moves left.
        for (int c = 1; c < keyCount() - 1; ++c) {
            currentKeyframe = c;
            setKeyframeTime(request);
            std::vector<float> t = times();
            for (size_t k = 1; k < t.size(); ++k)
                EXPECT_LE(t[k - 1], t[k]) << "request " << request << ", keyframe " << c << " moved, at " << k;
        }
    }
}

TEST(SetKeyframeTime, NoCurrentKeyframeChangesNothing) {
    // Selection 7 is past a three-keyframe list, so no keyframe is current.
    setList({keyAt(0), keyAt(10), keyAt(20)}, 7);
    setKeyframeTime(5);
    EXPECT_EQ(times(), (std::vector<float>{0, 10, 20}));
}

TEST(Values, QueriesAndWritesNeedACurrentKeyframeAndAValidIndex) {
    setList({keyAt(0), keyAt(10), keyAt(20)}, 1);
    // keyAt fills every value with 0.5 here, so the loop below finds exactly one changed value.
    setCurrentValue(12, 1.0f);
    EXPECT_EQ(currentValue(12), 1.0f);
    // Index 18 and index -1 lie outside the 18 values 0 to 17: the writes are ignored and the
    // reads give -1.
    setCurrentValue(18, 0.9f);
    setCurrentValue(-1, 0.9f);
    EXPECT_EQ(currentValue(18), -1.0f);
    EXPECT_EQ(currentValue(-1), -1.0f);
    for (const Keyframe& k : timeLine.keyframes)
        for (int j = 0; j < 18; ++j) EXPECT_EQ(k.values[j], (j == 12 && &k == &timeLine.keyframes[1]) ? 1.0f : 0.5f);

    // With no current keyframe, the time and value reads give -1 and the write changes no
    // keyframe.
    currentKeyframe = 7;  // as after loading a shorter script
    EXPECT_EQ(currentKeyframeTime(), -1.0f);
    EXPECT_EQ(currentValue(0), -1.0f);
    setCurrentValue(0, 0.1f);
    for (const Keyframe& k : timeLine.keyframes) EXPECT_EQ(k.values[0], 0.5f);
}

struct InsertCase {
    const char* rule;
    std::vector<float> before;
    float time;
    int selected;               // the index selected afterwards
    std::vector<float> after;  // the times afterwards
};

// A list whose value j of keyframe k differs for every k and j, so that an
// interpolated keyframe cannot pass for a copy of a neighbour.
void setShapedList(const std::vector<float>& times) {
    // Selection is reset to 0 so the test sees insertKeyframeAt set it.
    timeLine.keyframes.clear();
    for (size_t k = 0; k < times.size(); ++k) {
        Keyframe key = keyAt(times[k]);
        // For example, k = 1 and j = 2 give (7 + 6) % 19 = 13, so the value is 0.65; every value
        // lies between 0 and 0.9.
        for (int j = 0; j < 18; ++j) key.values[j] = 0.05f * (float)((k * 7 + j * 3) % 19);
        timeLine.keyframes.push_back(key);
    }
    currentKeyframe = 0;
}

// A time within 0.01 s of an existing keyframe selects it instead of adding one: 9.995 selects the
// keyframe at 10, while 10.02 adds one. With two keyframes in reach the nearer wins, so 10.008 is
// 0.004 from 10.012 and 0.008 from 10, and index 2 is selected.
TEST(InsertKeyframeAt, AddsInTimeOrderOrSelectsTheKeyframeWithin10ms) {
    const InsertCase cases[] = {
        {"between two", {0, 10, 20}, 12.5f, 2, {0, 10, 12.5f, 20}},
        {"before the first", {5, 10, 20}, 2.0f, 0, {2, 5, 10, 20}},
        {"after the last", {0, 10, 20}, 25.0f, 3, {0, 10, 20, 25}},
        {"on an existing time selects it", {0, 10, 20}, 10.0f, 1, {0, 10, 20}},
        {"just inside 0.01 s selects it", {0, 10, 20}, 9.995f, 1, {0, 10, 20}},
        {"just outside 0.01 s adds one", {0, 10, 20}, 10.02f, 2, {0, 10, 10.02f, 20}},
        {"two within reach: the nearer", {0, 10, 10.012f, 20}, 10.008f, 2, {0, 10, 10.012f, 20}},
        {"on the last", {0, 10, 20}, 20.0f, 2, {0, 10, 20}},
        {"empty list", {}, 3.0f, 0, {3}},
    };
    for (const InsertCase& c : cases) {
        setShapedList(c.before);
        // A copy of the list, for proving that a selecting row leaves every value unchanged.
        const std::vector<Keyframe> old = timeLine.keyframes;
        float expected[18];
        // The blend is taken from the list before the insert, so the new keyframe must equal what
        // the curve already gave at that time.
        interpolateValues(c.time, expected);
        EXPECT_EQ(insertKeyframeAt(c.time), c.selected) << c.rule;
        EXPECT_EQ(currentKeyframe, c.selected) << c.rule;
        EXPECT_EQ(times(), c.after) << c.rule;
        // An unchanged size means an existing keyframe was selected.
        if (c.after.size() == c.before.size()) {
            for (size_t k = 0; k < old.size(); ++k)
                for (int j = 0; j < 18; ++j) EXPECT_EQ(timeLine.keyframes[k].values[j], old[k].values[j]) << c.rule;
            continue;
        }
        // Exactly the blend of the list before the insertion, value by value.
        for (int j = 0; j < 18; ++j) EXPECT_EQ(timeLine.keyframes[c.selected].values[j], expected[j]) << c.rule << " " << j;
    }
}

TEST(DefaultKeyframes, ZeroAndTheMusicLengthAtHalf) {
    setList({});
    // On an empty list this appends keyframes at 0 s and at the given length, with every value
    // 0.5.
    appendDefaultKeyframes(183.5f);
    ASSERT_EQ(keyCount(), 2);
    EXPECT_EQ(times(), (std::vector<float>{0, 183.5f}));
    for (const Keyframe& k : timeLine.keyframes)
        for (float v : k.values) EXPECT_EQ(v, 0.5f);
}

}  // namespace
