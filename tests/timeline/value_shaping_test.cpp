// One value across a selection: moved and scaled from where a drag began
// (each value kept within 0..1), flattened, set, ramped on a line in time,
// and read back as one common value.
#include <gtest/gtest.h>

#include <vector>

#include "timeline/value_shaping.h"

namespace value_shaping_test {

// Every other value gets its own 0.25 + 0.01·j in shapedKeys, so a stray write into a neighbouring
// value shows up in expectOnlyTheValueChanged.
const int kValue = 8;  // the value the cases shape; the others must stay

struct TimedValue {
    float time;
    float value;
};

std::vector<Keyframe> shapedKeys(const std::vector<TimedValue>& list) {
    std::vector<Keyframe> keys;
    for (const TimedValue& tv : list) {
        Keyframe k;
        k.time = tv.time;
        for (int j = 0; j < kValueCount; ++j) k.values[j] = 0.25f + 0.01f * j;
        k.values[kValue] = tv.value;
        keys.push_back(k);
    }
    return keys;
}

// One flag byte per keyframe, set to 1 when selected; every index in `selected` must be below
// `count`.
std::vector<unsigned char> shapedFlags(size_t count, const std::vector<int>& selected) {
    std::vector<unsigned char> flags(count, 0);
    for (int i : selected) flags[i] = 1;
    return flags;
}

std::vector<float> shapedValues(const std::vector<Keyframe>& keys) {
    std::vector<float> values;
    for (const Keyframe& k : keys) values.push_back(k.values[kValue]);
    return values;
}

// Every other value of every keyframe, and every time, as they were.
void expectOnlyTheValueChanged(const std::vector<Keyframe>& before, const std::vector<Keyframe>& after,
                               const char* rule) {
    // The ASSERT returns from this helper when the sizes differ, so the loop below never indexes
    // past the shorter list.
    ASSERT_EQ(before.size(), after.size()) << rule;
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].time, after[i].time) << rule << ", keyframe " << i;
        for (int j = 0; j < kValueCount; ++j) {
            if (j == kValue) continue;
            EXPECT_EQ(before[i].values[j], after[i].values[j]) << rule << ", keyframe " << i;
        }
    }
}

void expectShapedValues(const std::vector<float>& got, const std::vector<float>& expected, const char* rule) {
    ASSERT_EQ(got.size(), expected.size()) << rule;
    // The 1e-6 tolerance absorbs float rounding in sums such as 0.2 + 0.05.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6f) << rule << ", keyframe " << i;
}

struct DragCase {
    const char* rule;
    std::vector<TimedValue> keys;
    std::vector<int> selected;
    // The move cases ignore this field; only the scale test reads it.
    int dragged;     // for a scale: the keyframe whose handle is held
    // The pointer's offset, in value units, from where the drag began.
    double amount;
    std::vector<float> expected;
};

TEST(ValueShaping, MoveTogetherEachClampedToTheSliderRange) {
    // Example with +0.3: 0.9 would reach 1.2, so it is clamped to 1, while 0.2 rises to 0.5. Each
    // keyframe is clamped on its own, so the gaps between values change only where one hits an end
    // of the range.
    const std::vector<TimedValue> four = {{0, 0.2f}, {1, 0.5f}, {2, 0.9f}, {3, 0.05f}};
    const DragCase cases[] = {
        {"up by 0.05: all four by the same amount", four, {0, 1, 2, 3}, 0, 0.05, {0.25f, 0.55f, 0.95f, 0.1f}},
        {"up past 1: the highest stops at 1, the rest go on", four, {0, 1, 2, 3}, 0, 0.3, {0.5f, 0.8f, 1.0f, 0.35f}},
        {"down past 0: the lowest stops at 0", four, {0, 1, 2, 3}, 0, -0.1, {0.1f, 0.4f, 0.8f, 0.0f}},
        {"far beyond both ends: everything at the end", four, {0, 1, 2, 3}, 0, 5.0, {1, 1, 1, 1}},
        {"only the selected move", four, {1, 3}, 1, 0.1, {0.2f, 0.6f, 0.9f, 0.15f}},
        {"one keyframe alone", four, {2}, 2, -0.4, {0.2f, 0.5f, 0.5f, 0.05f}},
        {"nothing selected: nothing moves", four, {}, 0, 0.1, {0.2f, 0.5f, 0.9f, 0.05f}},
        {"a value beyond the range comes back into it", {{0, 1.5f}, {1, -0.5f}}, {0, 1}, 0, 0.01, {1.0f, 0.0f}},
    };
    for (const DragCase& c : cases) {
        std::vector<Keyframe> keys = shapedKeys(c.keys);
        const std::vector<Keyframe> before = keys;
        // The span is captured once from the starting values, and moveValues works from it rather
        // than from the keys as they stand now.
        const ValueSpan span = captureValues(keys, shapedFlags(keys.size(), c.selected), kValue);
        moveValues(&keys, span, c.amount);
        expectShapedValues(shapedValues(keys), c.expected, c.rule);
        expectOnlyTheValueChanged(before, keys, c.rule);
    }
}

TEST(ValueShaping, AMoveWorksFromTheStartSoClampingLosesNothingOnTheWayBack) {
    std::vector<Keyframe> keys = shapedKeys({{0, 0.2f}, {1, 0.9f}});
    const ValueSpan span = captureValues(keys, shapedFlags(2, {0, 1}), kValue);
    // If each move worked on the current values, returning by -0.4 would leave the clamped 1.0 at
    // 0.6 instead of 0.9.
    moveValues(&keys, span, 0.4);  // 0.9 stops at 1
    moveValues(&keys, span, 0.0);  // back where the drag began
    expectShapedValues(shapedValues(keys), {0.2f, 0.9f}, "dragged up past the top and back");
}

TEST(ValueShaping, ScaleAboutTheMeanWithThePressedHandleFollowingThePointer) {
    // Mean 0.5; the pressed keyframe is 0.3 above it.
    const std::vector<TimedValue> spread = {{0, 0.2f}, {1, 0.4f}, {2, 0.6f}, {3, 0.8f}};
    const DragCase cases[] = {
        {"the top one up by 0.15: the spread grows by half", spread, {0, 1, 2, 3}, 3, 0.15, {0.05f, 0.35f, 0.65f, 0.95f}},
        {"the top one down to the mean: all at the mean", spread, {0, 1, 2, 3}, 3, -0.3, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"further down: still all at the mean, never turned over", spread, {0, 1, 2, 3}, 3, -0.6, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"the bottom one down by 0.3: doubled, clamped at 0 and 1", spread, {0, 1, 2, 3}, 0, -0.3, {0.0f, 0.3f, 0.7f, 1.0f}},
        {"the bottom one up: it follows, the spread shrinks", spread, {0, 1, 2, 3}, 0, 0.15, {0.35f, 0.45f, 0.55f, 0.65f}},
        {"a handle at the mean: up by a reach doubles the spread", {{0, 0.4f}, {1, 0.5f}, {2, 0.6f}}, {0, 1, 2}, 1, 0.05,
         {0.3f, 0.5f, 0.7f}},
        {"a handle at the mean: down by a reach flattens", {{0, 0.4f}, {1, 0.5f}, {2, 0.6f}}, {0, 1, 2}, 1, -0.05,
         {0.5f, 0.5f, 0.5f}},
        {"the unselected stay", spread, {0, 3}, 3, 0.15, {0.05f, 0.4f, 0.6f, 0.95f}},
    };
    for (const DragCase& c : cases) {
        std::vector<Keyframe> keys = shapedKeys(c.keys);
        const std::vector<Keyframe> before = keys;
        const ValueSpan span = captureValues(keys, shapedFlags(keys.size(), c.selected), kValue);
        // The factor comes from the dragged keyframe's starting value, the captured mean and the
        // drag amount. scaleValues then applies that factor about the mean to every selected
        // value.
        const double factor = scaleFactorFor(before[c.dragged].values[kValue], span.mean, c.amount);
        scaleValues(&keys, span, factor);
        expectShapedValues(shapedValues(keys), c.expected, c.rule);
        expectOnlyTheValueChanged(before, keys, c.rule);
    }
}

struct SetCase {
    const char* rule;
    std::vector<TimedValue> keys;
    std::vector<int> selected;
    float to;
    std::vector<float> expected;
    int changed;
};

TEST(ValueShaping, FlattenAndTypedValuesSetEverySelectedKeyframe) {
    // Not in time order, as a hand-edited script may leave them.
    const std::vector<TimedValue> unsorted = {{4, 0.1f}, {1, 0.7f}, {3, 0.3f}, {2, 0.9f}};
    const SetCase cases[] = {
        {"flattened to the pressed one's 0.3", unsorted, {0, 1, 3}, 0.3f, {0.3f, 0.3f, 0.3f, 0.3f}, 3},
        {"one keyframe: its own value", unsorted, {1}, 0.7f, {0.1f, 0.7f, 0.3f, 0.9f}, 0},
        {"typed above 1: 1", unsorted, {0, 2}, 1.7f, {1.0f, 0.7f, 1.0f, 0.9f}, 2},
        {"typed below 0: 0", unsorted, {2, 3}, -2.0f, {0.1f, 0.7f, 0.0f, 0.0f}, 2},
        {"nothing selected", unsorted, {}, 0.5f, {0.1f, 0.7f, 0.3f, 0.9f}, 0},
    };
    for (const SetCase& c : cases) {
        std::vector<Keyframe> keys = shapedKeys(c.keys);
        const std::vector<Keyframe> before = keys;
        EXPECT_EQ(setValues(&keys, shapedFlags(keys.size(), c.selected), kValue, c.to), c.changed) << c.rule;
        expectShapedValues(shapedValues(keys), c.expected, c.rule);
        expectOnlyTheValueChanged(before, keys, c.rule);
    }
}

TEST(ValueShaping, RampPutsTheSelectionOnTheLineFromItsEarliestToItsLatest) {
    const SetCase cases[] = {
        {"in order, evenly spaced", {{0, 0.0f}, {1, 0.9f}, {2, 0.1f}, {3, 0.9f}, {4, 1.0f}}, {0, 1, 2, 3, 4}, 0,
         {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, 3},
        {"by time, not by place in the list: the ends are 1 s and 5 s",
         {{5, 0.2f}, {1, 0.6f}, {4, 0.0f}, {2, 0.0f}, {0, 0.33f}}, {0, 1, 2, 3}, 0,
         {0.2f, 0.6f, 0.3f, 0.5f, 0.33f}, 2},
        {"unevenly spaced times", {{0, 1.0f}, {1, 0.5f}, {3, 0.5f}, {4, 0.0f}}, {0, 1, 2, 3}, 0,
         {1.0f, 0.75f, 0.25f, 0.0f}, 2},
        {"unselected keyframes between the ends stay", {{0, 0.0f}, {1, 0.9f}, {2, 0.9f}, {4, 0.4f}}, {0, 2, 3}, 0,
         {0.0f, 0.9f, 0.2f, 0.4f}, 1},
        {"a single keyframe: nothing", {{0, 0.3f}, {1, 0.9f}}, {1}, 0, {0.3f, 0.9f}, 0},
        {"two keyframes: the ends alone, nothing", {{0, 0.3f}, {1, 0.9f}}, {0, 1}, 0, {0.3f, 0.9f}, 0},
        {"all at one time: no line", {{2, 0.1f}, {2, 0.5f}, {2, 0.9f}}, {0, 1, 2}, 0, {0.1f, 0.5f, 0.9f}, 0},
        {"a tie at the start: the first in the list is the end", {{1, 0.0f}, {1, 0.8f}, {2, 0.8f}, {3, 1.0f}},
         {0, 1, 2, 3}, 0, {0.0f, 0.0f, 0.5f, 1.0f}, 2},
    };
    for (const SetCase& c : cases) {
        std::vector<Keyframe> keys = shapedKeys(c.keys);
        const std::vector<Keyframe> before = keys;
        // The returned count covers only keyframes whose value changed.
        EXPECT_EQ(rampValues(&keys, shapedFlags(keys.size(), c.selected), kValue), c.changed) << c.rule;
        expectShapedValues(shapedValues(keys), c.expected, c.rule);
        expectOnlyTheValueChanged(before, keys, c.rule);
    }
}

TEST(ValueShaping, TheSelectionsValueIsCommonOrARange) {
    const std::vector<Keyframe> keys = shapedKeys({{0, 0.5f}, {1, 0.5f}, {2, 0.25f}, {3, 0.5f}});
    struct Case {
        const char* rule;
        std::vector<int> selected;
        int count;
        bool same;
        float lowest, highest;
    } cases[] = {
        {"one keyframe", {2}, 1, true, 0.25f, 0.25f},
        {"several alike", {0, 1, 3}, 3, true, 0.5f, 0.5f},
        {"several that differ", {0, 2}, 2, false, 0.25f, 0.5f},
        {"none", {}, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const ValueRange range = selectedValues(keys, shapedFlags(keys.size(), c.selected), kValue);
        // All 18 in one pass agree with each alone.
        ValueRange all[kValueCount];
        selectedValueRanges(keys, shapedFlags(keys.size(), c.selected), all);
        for (int j = 0; j < kValueCount; ++j) {
            const ValueRange alone = selectedValues(keys, shapedFlags(keys.size(), c.selected), j);
            EXPECT_EQ(all[j].count, alone.count) << c.rule << ", value " << j;
            EXPECT_EQ(all[j].lowest, alone.lowest) << c.rule << ", value " << j;
            EXPECT_EQ(all[j].highest, alone.highest) << c.rule << ", value " << j;
        }
        EXPECT_EQ(range.count, c.count) << c.rule;
        EXPECT_EQ(range.same(), c.same) << c.rule;
        // With nothing selected, lowest and highest mean nothing, so only count and same() are
        // checked; the "none" case expects same() to be false.
        if (c.count == 0) continue;
        EXPECT_EQ(range.lowest, c.lowest) << c.rule;
        EXPECT_EQ(range.highest, c.highest) << c.rule;
    }
}

}  // namespace value_shaping_test
