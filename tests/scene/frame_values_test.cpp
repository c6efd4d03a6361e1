// The renderer's per-frame arithmetic without GL: where the 18 values go in
// "r" and "R", the vignette's level, and the credits' timing and quads.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/frame_values.h"

namespace {

TEST(FrameMatrices, EveryValueReachesItsElement) {
    float values[18];
    for (int i = 0; i < 18; ++i) values[i] = (float)(i + 1) * 10.0f;  // value i is 10 (i + 1)

    // Expected elements, by value number; -1 is the fixed element 0, and a
    // halved value is written as value + 100.
    const int rFrom[16] = {-1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 1, 2, 103, 104, 105};
    const int bigRFrom[16] = {-1, 6, 7, 8, 12, 13, 14, 15, 16, 17, 0, 1, 2, 103, 104, 105};

    float r[16];
    fillMatrixR(values, r);
    float bigR[16];
    for (int k = 0; k < 16; ++k) bigR[k] = r[k];
    overwriteMatrixR(values, bigR);

    auto expected = [&](int from) {
        if (from < 0) return 0.0f;
        if (from >= 100) return values[from - 100] * 0.5f;
        return values[from];
    };
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(r[k], expected(rFrom[k])) << "\"r\" element " << k;
        EXPECT_EQ(bigR[k], expected(bigRFrom[k])) << "\"R\" element " << k;
    }
}

TEST(FrameVignette, LevelFallsFrom17AndSettlesAtHalf) {
    const struct {
        float t;
        float level;
    } cases[] = {
        {0.0f, 17.0f},   {100.0f, 7.0f}, {160.0f, 1.0f}, {164.0f, 17.0f - 16.4f},
        {165.0f, 0.5f},  {170.0f, 0.5f}, {1000.0f, 0.5f},
    };
    const VignetteFade shipped = vignetteFade(Overlays());
    for (const auto& c : cases) EXPECT_EQ(vignetteLevel(c.t, shipped), c.level) << "t = " << c.t;
}

// Without an overlays.txt the fade is the one the renderer always drew, to
// the bit: the same two 32-bit operations on every time of a piece.
TEST(FrameVignette, ShippedFadeIsMaxOfHalfAnd17LessATenthBitForBit) {
    const VignetteFade shipped = vignetteFade(Overlays());
    EXPECT_EQ(shipped.start, 17.0f);
    EXPECT_EQ(shipped.divisor, 10.0f);
    for (float t = 0.0f; t < 200.0f; t = std::nextafter(t + 0.0007f, 1e9f)) {
        const float tenth = t / 10.0f;
        const float level = 17.0f - tenth;
        ASSERT_EQ(vignetteLevel(t, shipped), level > 0.5f ? level : 0.5f) << "t = " << t;
    }
}

TEST(FrameVignette, APiecesOwnFadeSettlesAtItsTime) {
    Overlays own;
    own.vignetteStart = 9.0;
    own.vignetteSettled = 34.0;  // 8.5 levels over 34 s: a quarter level a second
    const VignetteFade fade = vignetteFade(own);
    const struct {
        float t;
        float level;
    } cases[] = {{0.0f, 9.0f}, {4.0f, 8.0f}, {32.0f, 1.0f}, {34.0f, 0.5f}, {60.0f, 0.5f}};
    for (const auto& c : cases) EXPECT_EQ(vignetteLevel(c.t, fade), c.level) << "t = " << c.t;
    Overlays none;
    none.vignetteStart = 0.5;  // no fade at all
    for (float t : {0.0f, 1.0f, 100.0f}) EXPECT_EQ(vignetteLevel(t, vignetteFade(none)), 0.5f) << "t = " << t;
}

struct CreditCase {
    const char* rule;
    double t, t0;
    float cx, cy;
    bool drawn;
    CreditQuad quad;  // checked when drawn and brightness > 0
};

TEST(FrameCredits, DrawnOnlyInsideTheOpenIntervalAtTheStatedPlace) {
    const CreditCase cases[] = {
        {"first, full at its middle", 162.5, 160.0, -0.25f, -0.15f, true,
         {-0.75f, 0.25f, 0.049999997f, -0.35000002f, 1.0f}},
        {"second, full at its middle", 165.5, 163.0, 0.15f, -0.4f, true,
         {0.15f - 0.5f, 0.5f + 0.15f, -0.2f, -0.6f, 1.0f}},
        {"first, not at its start", 160.0, 160.0, -0.25f, -0.15f, false, {}},
        {"first, not at its end", 165.0, 160.0, -0.25f, -0.15f, false, {}},
        {"second, not at its start", 163.0, 163.0, 0.15f, -0.4f, false, {}},
        {"second, not at its end", 168.0, 163.0, 0.15f, -0.4f, false, {}},
        {"first, not long before", 10.0, 160.0, -0.25f, -0.15f, false, {}},
        {"second, not long after", 170.0, 163.0, 0.15f, -0.4f, false, {}},
    };
    for (const CreditCase& c : cases) {
        CreditQuad quad = {9, 9, 9, 9, 9};
        ASSERT_EQ(creditQuad(c.t, c.t0, c.cx, c.cy, &quad), c.drawn) << c.rule;
        if (!c.drawn) {
            EXPECT_EQ(quad.left, 9.0f) << c.rule << ": quad untouched";
            continue;
        }
        EXPECT_EQ(quad.left, c.quad.left) << c.rule;
        EXPECT_EQ(quad.right, c.quad.right) << c.rule;
        EXPECT_EQ(quad.top, c.quad.top) << c.rule;
        EXPECT_EQ(quad.bottom, c.quad.bottom) << c.rule;
        EXPECT_EQ(quad.brightness, c.quad.brightness) << c.rule;
    }
}

TEST(FrameCredits, WidthAndBrightnessRiseAndFallWithinTheInterval) {
    // s = sin((t - t0) / 5 x 3.1415f): positive right up to the end, so the root is defined.
    const struct {
        double t;
        float width;
    } cases[] = {
        {160.0 + 1e-9, 0.0f},
        {161.25, 0.70709f},
        {162.5, 1.0f},
        {164.0, 0.58785f},
        {std::nextafter(165.0, 0.0), 0.0000927f},
    };
    for (const auto& c : cases) {
        CreditQuad quad;
        ASSERT_TRUE(creditQuad(c.t, 160.0, -0.25f, -0.15f, &quad)) << c.t;
        float width = quad.right - quad.left;
        EXPECT_NEAR(width, c.width, 2e-5f) << c.t;
        EXPECT_GT(quad.brightness, 0.0f) << c.t;  // also false for NaN
        EXPECT_NEAR(quad.brightness * quad.brightness, c.width, 2e-5f) << c.t;
    }
}

}  // namespace
