/*
 * Checks blendWindow, a raised-cosine weight clamped to 0 below x = 0 and to 1 above x = 1, and
 * interpolateValues, which blends each of the 18 values from four neighbouring keyframes weighted
 * by that window. References written with volatile 32-bit steps must match bit for bit, which
 * shows the arithmetic is neither fused nor widened. Further cases cover the ends of the track,
 * keyframes that share a time, constant and empty lists, and interpolateValuesFrom carrying its
 * segment across a rising sweep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "timeline/interpolate.h"
#include "timeline_fixture.h"

namespace {

// Interpolates all 18 values at time t and returns value j.
float valueAt(float t, int j = 0) {
    float out[18];
    interpolateValues(t, out);
    return out[j];
}

TEST(BlendWindow, RaisedCosineWithItsOwnConstant) {
    const struct {
        float x;
        float w;
    } cases[] = {
        {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.125f, 0.0376465f}, {0.5f, 0.4956644f},
        {0.875f, 0.9589831f}, {1.0f, 0.9999248f}, {1.0000001f, 1.0f}, {7.0f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(blendWindow(c.x), c.w, 5e-7) << "x = " << c.x;
    EXPECT_EQ(blendWindow(1.0000001f), 1.0f) << "just above 1 the weight is exactly 1";
}

// W from its definition, each step a 32-bit result, written without blendWindow.
float referenceWindow(float x) {
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 1.0f;
    // Each volatile store forces a rounded 32-bit result, so no step can be fused or kept at a
    // wider precision.
    volatile float angle = x * 3.12425f;
    volatile float cosine = (float)std::cos((double)angle);
    volatile float half = cosine * 0.5f;
    return 0.5f - half;
}

// The same with the product widened to 64 bits: a fault the sweep must see.
float widenedWindow(float x) {
    if (x < 0.0f || x > 1.0f) return referenceWindow(x);
    volatile float cosine = (float)std::cos((double)x * 3.12425);
    volatile float half = cosine * 0.5f;
    return 0.5f - half;
}

TEST(BlendWindow, SameBitsAsTheDefinitionOverItsRange) {
    int widenedDiffers = 0;
    // x runs from -0.005 to 1.005 in steps of 5e-6, covering both clamps and the full cosine
    // range.
    for (int i = -1000; i <= 201000; ++i) {
        float x = (float)i / 200000.0f;
        float got = blendWindow(x), expected = referenceWindow(x), widened = widenedWindow(x);
        ASSERT_EQ(memcmp(&got, &expected, sizeof got), 0) << "x = " << x << ": " << got << " != " << expected;
        widenedDiffers += memcmp(&widened, &expected, sizeof widened) != 0;
    }
    // If no sample told the widened product apart, the sweep would be too coarse to prove the
    // 32-bit rounding.
    EXPECT_GT(widenedDiffers, 0) << "the sweep tells a 64-bit product from the 32-bit one";
}

TEST(InterpolateValues, WorkedExampleToFourDecimals) {
    // Value 0 of keyframes at 0 s (0.0), 10 s (1.0) and 20 s (0.0).
    setList({keyAt(0, 0.0f), keyAt(10, 1.0f), keyAt(20, 0.0f)});
    const struct {
        float t;
        float result;
    } rows[] = {
        {-1.0f, 0.0056f}, {0.0f, 0.0364f}, {2.5f, 0.2216f}, {5.0f, 0.5000f}, {7.5f, 0.7784f},
        {10.0f, 0.9272f}, {12.5f, 0.7784f}, {15.0f, 0.5000f}, {20.0f, 0.0364f}, {20.5f, 0.0000f},
    };
    for (const auto& row : rows) EXPECT_NEAR(valueAt(row.t), row.result, 0.00005f) << "t = " << row.t;
}

TEST(InterpolateValues, SameBitsAsTheStepByStepDefinition) {
    // A reference written from the definition with each 32-bit step on its own:
    // equal bits prove that the build neither fuses nor widens the arithmetic.
    setList({keyAt(0, 0.0f), keyAt(10, 1.0f), keyAt(20, 0.0f), keyAt(23, 0.3f)});
    for (float t = -3.0f; t < 26.0f; t += 0.37f) {
        const auto& k = timeLine.keyframes;
        int n = 4, i = 0;
        while (i < n - 1 && t > k[i + 1].time) ++i;
        // The previous keyframe p and the following ones q and r are clamped to the ends of the
        // list.
        int p = i > 0 ? i - 1 : 0, q = i + 1 < n ? i + 1 : n - 1, r = i + 2 < n ? i + 2 : n - 1;
        volatile float d = k[q].time - k[i].time;
        // The small addition keeps the divisor nonzero when two keyframes share a time.
        d = d + 9.99999974738e-06f;
        volatile float b = t - k[i].time;
        b = b / d;
        b = b * 0.75f;
        // At t = 0, b is 0 and the weights are 0.0376, 0.9590, 0.0376 and 0. Only q has value 1.0,
        // so the result is 0.0376 / 1.0342 = 0.0364, the row for t = 0 above.
        volatile float w[4] = {referenceWindow(0.125f - b), referenceWindow(0.875f - b), referenceWindow(b + 0.125f),
                               referenceWindow(b - 0.625f)};
        // The order of the additions is fixed, since a different order could change the last bits.
        volatile float num = k[i].values[0] * w[1];
        volatile float term = k[p].values[0] * w[0];
        num = num + term;
        term = k[q].values[0] * w[2];
        num = num + term;
        term = k[r].values[0] * w[3];
        num = num + term;
        volatile float den = w[1] + w[0];
        den = den + w[2];
        den = den + w[3];
        float expected = num / den;
        float got = valueAt(t);
        EXPECT_EQ(memcmp(&expected, &got, sizeof got), 0) << "t = " << t;
    }
}

TEST(InterpolateValues, EdgesOfTheTrack) {
    setList({keyAt(0, 0.2f), keyAt(10, 0.9f), keyAt(20, 0.4f)});
    EXPECT_EQ(valueAt(-100.0f), 0.2f) << "far before the first keyframe: exactly its values";
    EXPECT_EQ(valueAt(1000.0f), 0.4f) << "far after the last keyframe: exactly its values";
    // At an interior keyframe the segment ending there and the one starting there agree.
    EXPECT_NEAR(valueAt(10.0f), valueAt(std::nextafter(10.0f, 11.0f)), 1e-5);

    // Keyframes 1 and 2 share 5 s, so one segment has zero length.
    setList({keyAt(0, 0.2f), keyAt(5, 0.7f), keyAt(5, 0.1f), keyAt(9, 0.3f)});
    for (float t : {4.9f, 5.0f, 5.1f}) EXPECT_TRUE(std::isfinite(valueAt(t))) << "shared time at t = " << t;

    setList({keyAt(3, 0.8f)});
    for (float t : {-5.0f, 3.0f, 50.0f}) EXPECT_EQ(valueAt(t), 0.8f) << "single keyframe at t = " << t;
}

// The weights are divided by their sum, so equal values come out exactly, not merely close.
TEST(InterpolateValues, ConstantValuesComeOutUnchanged) {
    setList({});
    appendDefaultKeyframes(183.5f);
    for (float t = -10.0f; t < 200.0f; t += 0.731f) {
        float out[18];
        interpolateValues(t, out);
        for (float v : out) ASSERT_EQ(v, 0.5f) << "t = " << t;
    }
}

TEST(InterpolateValues, EmptyListGivesTheDefaultValue) {
    setList({});
    float out[18];
    // Every byte is set to 0xff, so an entry that interpolateValues fails to write cannot equal
    // 0.5.
    memset(out, 0xff, sizeof out);
    interpolateValues(12.0f, out);
    for (float v : out) EXPECT_EQ(v, 0.5f);
}

// A rising sweep that carries the segment from sample to sample gives the
// same bits as a fresh search at every sample, in order or not.
TEST(InterpolateValues, ASweepEqualsAFreshSearchAtEverySample) {
    const struct {
        const char* rule;
        std::initializer_list<Keyframe> keys;
    } lists[] = {
        {"in time order", {keyAt(0, 0.1f), keyAt(2, 0.9f), keyAt(2.5f, 0.3f), keyAt(7, 0.6f), keyAt(9, 0.2f)}},
        {"out of order, as a script may hold", {keyAt(0, 0.1f), keyAt(6, 0.9f), keyAt(2, 0.3f), keyAt(8, 0.6f), keyAt(1, 0.2f)}},
        {"shared times", {keyAt(0, 0.1f), keyAt(3, 0.9f), keyAt(3, 0.3f), keyAt(9, 0.6f)}},
    };
    for (const auto& list : lists) {
        setList(list.keys);
        // The segment index starts at 0 and is updated by each call to interpolateValuesFrom.
        int segment = 0;
        // Steps of 0.0625 are exact in float, so t accumulates without rounding drift.
        for (float t = -1.0f; t < 11.0f; t += 0.0625f) {
            float swept[18], fresh[18];
            interpolateValuesFrom(t, &segment, swept);
            interpolateValues(t, fresh);
            ASSERT_EQ(memcmp(swept, fresh, sizeof swept), 0) << list.rule << ", t = " << t;
        }
    }
}

}  // namespace
