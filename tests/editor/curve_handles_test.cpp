// The handles on the Track Window's curves, without a window: the scale of
// values in pixels (over the body and in focus), the pointer's way turned
// into a value's, where the handles stand and merge, and which one the
// pointer is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/handle_layout.h"
#include "editor/value_axis.h"

namespace curve_handles_test {

TEST(ValueAxis, PixelsAndValuesAtTheEdgesOverTheBodyAndInFocus) {
    // A body from y 100 to y 300: 200 pixels.
    const ValueAxis body = bodyAxis(100, 300);
    const ValueAxis focus = focusAxis(100, 300);
    struct Case {
        const char* rule;
        ValueAxis axis;
        double value, y;
    } cases[] = {
        {"body: 1 on the top edge", body, 1.0, 100},
        {"body: 0 on the bottom edge", body, 0.0, 300},
        {"body: 0.5 halfway", body, 0.5, 200},
        {"body: 0.25 a quarter up", body, 0.25, 250},
        {"body: beyond the top is beyond 1", body, 1.25, 50},
        {"focus: 1 ten pixels in from the top", focus, 1.0, 110},
        {"focus: 0 ten pixels in from the bottom", focus, 0.0, 290},
        {"focus: 0.75", focus, 0.75, 155},
        {"focus: 0.5 halfway still", focus, 0.5, 200},
        {"focus: the top edge lies past 1", focus, 1.0 + 10.0 / 180.0, 100},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(yOfValue(c.axis, c.value), c.y, 1e-9) << c.rule;
        EXPECT_NEAR(valueOfY(c.axis, c.y), c.value, 1e-9) << c.rule;
    }
    EXPECT_EQ(pixelsPerUnit(body), 200);
    EXPECT_EQ(pixelsPerUnit(focus), 180);
    // A body squeezed below the two insets keeps a one-pixel axis in its middle.
    const ValueAxis squeezed = focusAxis(100, 110);
    EXPECT_EQ(squeezed.top, 104.5);
    EXPECT_EQ(pixelsPerUnit(squeezed), 1);
    EXPECT_EQ(pixelsPerUnit(bodyAxis(100, 100)), 1) << "no division by nothing";
}

TEST(ValueAxis, ADragMovesByThePointersWayAndATenthOfItWithShift) {
    const ValueAxis axis = bodyAxis(100, 300);  // 200 pixels a unit
    struct Step {
        double y;
        bool fine;
        double amount;
    };
    struct Case {
        const char* rule;
        double pressY;
        bool pressFine;
        std::vector<Step> steps;
    } cases[] = {
        {"up 20 pixels: a tenth of the range", 200, false, {{180, false, 0.1}}},
        {"down past the bottom: beyond -1, clamped where it is stored", 200, false, {{500, false, -1.5}}},
        {"with Shift from the press: a tenth as far", 200, true, {{180, true, 0.01}, {200, true, 0.0}}},
        {"Shift pressed mid-drag keeps what was moved",
         200,
         false,
         {{180, false, 0.1}, {180, true, 0.1}, {160, true, 0.11}, {160, false, 0.11}, {200, false, -0.09}}},
    };
    for (const Case& c : cases) {
        ValueDrag drag = startValueDrag(c.pressY, c.pressFine);
        for (const Step& s : c.steps)
            EXPECT_NEAR(valueDragAmount(&drag, axis, s.y, s.fine), s.amount, 1e-12) << c.rule << " at y " << s.y;
    }
}

// Keyframes whose value j is base + j/100, so the curves stand apart.
std::vector<Keyframe> handleKeys(const std::vector<std::pair<float, float>>& timeAndValue) {
    std::vector<Keyframe> keys;
    for (const auto& tv : timeAndValue) {
        Keyframe k;
        k.time = tv.first;
        for (int j = 0; j < kValueCount; ++j) k.values[j] = tv.second + j / 100.0f;
        keys.push_back(k);
    }
    return keys;
}

struct Shown {
    bool curves[kValueCount];
    explicit Shown(std::vector<int> only = {}) {
        for (int j = 0; j < kValueCount; ++j)
            curves[j] = only.empty() || std::find(only.begin(), only.end(), j) != only.end();
    }
};

// 10 s over 1000 pixels: 100 pixels a second; values over a 200-pixel body.
const TrackView kView{0, 0.01};
const double kAxisWidth = 1000;
const ValueAxis kAxis = bodyAxis(0, 200);

TEST(HandleLayout, OneHandlePerKeyframeAndCurveWhereTheyStandApart) {
    const std::vector<Keyframe> keys = handleKeys({{1, 0.2f}, {5, 0.5f}, {9, 0.7f}});
    std::vector<HandleMark> marks;
    layoutHandles(keys, {0, 1, 0}, kView, kAxisWidth, kAxis, Shown({0, 17}).curves, kHandleMerge, &marks);
    ASSERT_EQ(marks.size(), 6u) << "three keyframes on two curves";
    for (const HandleMark& m : marks) {
        const Keyframe& k = keys[m.keyframe];
        EXPECT_FLOAT_EQ(m.x, k.time * 100) << "at its keyframe's time";
        EXPECT_FLOAT_EQ(m.top, (float)yOfValue(kAxis, k.values[m.curve])) << "at its value";
        EXPECT_EQ(m.top, m.bottom);
        EXPECT_TRUE(m.curve == 0 || m.curve == 17);
        EXPECT_EQ(m.selected, m.keyframe == 1);
    }
}

TEST(HandleLayout, NeighboursInOneBucketMergeIntoAHandleOrABar) {
    struct Case {
        const char* rule;
        std::vector<std::pair<float, float>> keys;
        float top, bottom;  // of curve 0's mark
        int keyframe;
    } cases[] = {
        {"values a pixel apart: one handle between them", {{2.00f, 0.500f}, {2.01f, 0.505f}}, 99.5f, 99.5f, -1},
        {"values far apart: a bar from the higher to the lower", {{2.00f, 0.2f}, {2.01f, 0.8f}}, 40, 160, -1},
        {"five pixels apart in time: two buckets", {{2.00f, 0.2f}, {2.05f, 0.8f}}, 40, 40, 1},
    };
    for (const Case& c : cases) {
        std::vector<HandleMark> marks;
        layoutHandles(handleKeys(c.keys), {}, kView, kAxisWidth, kAxis, Shown({0}).curves, kHandleMerge, &marks);
        ASSERT_FALSE(marks.empty()) << c.rule;
        const HandleMark& last = marks.back();
        EXPECT_NEAR(last.top, c.top, 1e-3) << c.rule;
        EXPECT_NEAR(last.bottom, c.bottom, 1e-3) << c.rule;
        EXPECT_EQ(last.keyframe, c.keyframe) << c.rule;
    }
}

TEST(HandleLayout, ManyKeyframesStayWithinTheMarksAskedForAndEveryValueIsCovered) {
    struct Case {
        const char* rule;
        int count;
        double width;
        int most;
        std::vector<int> curves;
    } cases[] = {
        {"10,000 keyframes on 1,444 pixels, all curves", 10000, 1444, 4000, {}},
        {"100,000 keyframes on 7,680 pixels, all curves", 100000, 7680, 4000, {}},
        {"10,000 keyframes, one curve focused", 10000, 1444, 4000, {8}},
        {"100 keyframes: no merging needed", 100, 1444, 4000, {}},
        {"room for little: still bounded", 10000, 1920, 500, {}},
    };
    for (const Case& c : cases) {
        std::vector<Keyframe> keys;
        for (int i = 0; i < c.count; ++i) {
            Keyframe k;
            k.time = (float)(180.0 * i / (c.count - 1));
            for (int j = 0; j < kValueCount; ++j) k.values[j] = 0.5f + 0.45f * (float)std::sin(0.7 * i + 1.3 * j);
            keys.push_back(k);
        }
        const TrackView view{0, 180.0 / c.width};
        const Shown shown(c.curves);
        const int curves = (int)std::count(shown.curves, shown.curves + kValueCount, true);
        const int bucket = handleBucket(keys, view, c.width, curves, c.most);
        std::vector<HandleMark> marks;
        layoutHandles(keys, {}, view, c.width, kAxis, shown.curves, bucket, &marks);
        EXPECT_LE((int)marks.size(), c.most) << c.rule;
        if (c.count <= 100) {
            EXPECT_EQ((int)marks.size(), c.count * curves) << c.rule << ": one a keyframe and curve";
        }
        // Each keyframe's value lies on a mark of its curve near its place.
        std::vector<std::vector<const HandleMark*>> byCurve(kValueCount);
        for (const HandleMark& m : marks) byCurve[m.curve].push_back(&m);
        int uncovered = 0;
        for (size_t i = 0; i < keys.size(); i += 7) {
            const double x = xAtTime(view, keys[i].time);
            for (int j = 0; j < kValueCount; ++j) {
                if (!shown.curves[j]) continue;
                const double y = yOfValue(kAxis, keys[i].values[j]);
                bool covered = false;
                for (const HandleMark* m : byCurve[j])
                    covered = covered || (std::fabs(m->x - x) <= bucket && y >= m->top - kHandleMerge / 2.0 - 1e-3 &&
                                          y <= m->bottom + kHandleMerge / 2.0 + 1e-3);
                uncovered += !covered;
            }
        }
        EXPECT_EQ(uncovered, 0) << c.rule << " (bucket " << bucket << ")";
    }
}

TEST(HandleLayout, KeyframesOutsideTheViewHaveNoHandles) {
    const std::vector<Keyframe> keys = handleKeys({{-1, 0.5f}, {5, 0.5f}, {10.02f, 0.5f}, {11, 0.5f}, {1e30f, 0.5f}});
    std::vector<HandleMark> marks;
    layoutHandles(keys, {}, kView, kAxisWidth, kAxis, Shown({0}).curves, kHandleMerge, &marks);
    ASSERT_EQ(marks.size(), 2u) << "5 s, and 10.02 s whose handle shows half at the edge";
    EXPECT_EQ(marks[0].keyframe, 1);
    EXPECT_EQ(marks[1].keyframe, 2);
    // An unset view (no scale yet) shows none rather than dividing by nothing.
    layoutHandles(keys, {}, TrackView{0, 0}, kAxisWidth, kAxis, Shown({0}).curves, kHandleMerge, &marks);
    EXPECT_TRUE(marks.empty());
}

TEST(HandleLayout, ThePointerTakesTheNearestValueWithinReach) {
    // Keyframe 1 at 3 s (x 300), value 0.5 on curve 0 (y 100), 0.51 on curve 1 (y 98).
    const std::vector<Keyframe> keys = handleKeys({{1, 0.2f}, {3, 0.5f}, {3, 0.8f}, {6, 0.5f}});
    struct Case {
        const char* rule;
        std::vector<int> curves;
        double x, y;
        int keyframe, curve;
    } cases[] = {
        {"on the handle", {0}, 300, 100, 1, 0},
        {"six pixels above it: still", {0}, 300, 94, 1, 0},
        {"seven pixels above: none", {0}, 300, 93, -1, -1},
        {"five pixels aside", {0}, 305, 100, 1, 0},
        {"the nearer of two curves", {0, 1}, 300, 98.5, 1, 1},
        {"a hidden curve is never taken", {0}, 300, 98, 1, 0},
        {"two keyframes at one time: the one whose value is near", {0}, 300, 40, 2, 0},
        {"nothing near", {}, 450, 100, -1, -1},
    };
    for (const Case& c : cases) {
        const HandleHit hit = handleAt(keys, kView, kAxis, Shown(c.curves).curves, kHandleMerge, c.x, c.y, 6.0);
        EXPECT_EQ(hit.keyframe, c.keyframe) << c.rule;
        EXPECT_EQ(hit.curve, c.curve) << c.rule;
    }
    // Two keyframes at one place: the last in the list, drawn on top.
    const std::vector<Keyframe> twins = handleKeys({{3, 0.5f}, {3, 0.5f}});
    EXPECT_EQ(handleAt(twins, kView, kAxis, Shown({0}).curves, kHandleMerge, 300, 100, 6.0).keyframe, 1);
}

}  // namespace curve_handles_test
