// The cloud generator without GL: its draws, its first point, the state it
// ends in, and where every one of the 4,096,000 points lands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "scene/cloud_generator.h"

namespace {

// One step of cloudDraw: the state before, the 16-bit value drawn, and the state after.
struct DrawCase {
    const char* rule;
    uint32_t state;
    uint32_t draw;
    uint32_t nextState;
};

// The cases show the step as state * 214013 + 2531011 modulo 2^32, and the draw as bits 8 to 23 of
// that new state. For example, state 0xFFFFFFFF acts as -1, so the next state is 2531011 - 214013.
TEST(CloudDraw, AdvancesTheStateAndTakesBits8To23) {
    const DrawCase cases[] = {
        {"first draw from the seed", kCloudSeed, 22466, 23690984u * 214013u + 2531011u},
        {"state 0 gives the increment", 0, (2531011u >> 8) & 0xFFFF, 2531011u},
        // 3887973612 * 214013 + 2531011 wraps to 0xFFFFFFFF, which reduces to 0.
        {"the all-ones result reduces to 0", 3887973612u, 0, 0},
        {"wrap-around is modulo 2^32", 0xFFFFFFFFu, ((2531011u - 214013u) >> 8) & 0xFFFF,
         2531011u - 214013u},
    };
    for (const DrawCase& c : cases) {
        // A copy, so the case table stays const while cloudDraw advances the state through the
        // pointer.
        uint32_t state = c.state;
        EXPECT_EQ(cloudDraw(&state), c.draw) << c.rule;
        EXPECT_EQ(state, c.nextState) << c.rule;
    }
}

TEST(CloudDraw, FirstPointTakesFourDrawsInOrderXYZAlpha) {
    uint32_t state = kCloudSeed;
    const uint32_t expected[4] = {22466, 52036, 58840, 42696};
    for (uint32_t draw : expected) EXPECT_EQ(cloudDraw(&state), draw);
}

// Generates the whole cloud layer by layer, as the upload does, into one host copy.
struct WholeCloud {
    std::vector<float> positions;
    std::vector<float> colours;
    uint32_t finalState;
};

// The whole cloud is built once, in a static, and shared by the tests below. The state carries
// from one layer into the next, so the layers must be generated in order 0 to kCloudSide - 1.
const WholeCloud& wholeCloud() {
    static WholeCloud cloud = [] {
        WholeCloud c;
        c.positions.resize((size_t)kCloudPointCount * kCloudPositionFloats);
        c.colours.resize((size_t)kCloudPointCount * kCloudColourFloats);
        uint32_t state = kCloudSeed;
        for (int a = 0; a < kCloudSide; ++a) {
            // Layer a starts at a * kCloudLayerPoints points into each array, with 3 position
            // floats and 4 colour floats per point.
            generateCloudLayer(a, &state, &c.positions[(size_t)a * kCloudLayerPoints * kCloudPositionFloats],
                               &c.colours[(size_t)a * kCloudLayerPoints * kCloudColourFloats]);
        }
        c.finalState = state;
        return c;
    }();
    return cloud;
}

TEST(CloudLayers, FirstPointMatchesItsDraws) {
    const WholeCloud& c = wholeCloud();
    EXPECT_FLOAT_EQ(c.positions[0], -0.9957150f);
    EXPECT_FLOAT_EQ(c.positions[1], -0.9900749f);
    EXPECT_FLOAT_EQ(c.positions[2], 1.0112228f);
    // Exact: every step is a defined 32-bit operation.
    EXPECT_EQ(c.positions[0], (0.0f - 1.0f) + (22466.0f / 65536.0f + 22466.0f / 65536.0f) / 160.0f);
    // Red, green and blue are fixed, and alpha is the fourth draw over 65536. That puts alpha in
    // [0, 1).
    const float colour[4] = {0.9f, 0.7f, 0.5f, 42696.0f / 65536.0f};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.colours[k], colour[k]) << "component " << k;
    EXPECT_FLOAT_EQ(c.colours[3], 0.6514893f);
}

TEST(CloudLayers, AllDrawsLeaveTheKnownState) {
    EXPECT_EQ(wholeCloud().finalState, 1047756520u);
}

TEST(CloudLayers, EveryPointLiesWithinOneCellAboveItsCorner) {
    const WholeCloud& c = wholeCloud();
    const float cell = 1.0f / 80.0f;
    // The starting values lie outside the cloud's range, so the first point sets each one.
    float minX = 2, minY = 2, maxZ = -2;
    for (int a = 0; a < kCloudSide; ++a) {
        for (int b = 0; b < kCloudSide; ++b) {
            for (int col = 0; col < kCloudSide; ++col) {
                // Points are stored layer by layer, then row by row, then column by column.
                size_t point = ((size_t)a * kCloudSide + b) * kCloudSide + col;
                const float* p = &c.positions[point * 3];
                // Corners: x and y from -1 upwards, z from the top layer (base 1) downwards.
                const float corner[3] = {col / 80.0f - 1.0f, b / 80.0f - 1.0f, 1.0f - a / 80.0f};
                for (int axis = 0; axis < 3; ++axis) {
                    ASSERT_GE(p[axis], corner[axis] - 1e-6f) << "point " << point << " axis " << axis;
                    ASSERT_LT(p[axis], corner[axis] + cell + 1e-6f) << "point " << point << " axis " << axis;
                }
                float alpha = c.colours[point * 4 + 3];
                ASSERT_GE(alpha, 0.0f);
                ASSERT_LT(alpha, 1.0f);
                if (p[0] < minX) minX = p[0];
                if (p[1] < minY) minY = p[1];
                if (p[2] > maxZ) maxZ = p[2];
            }
        }
    }
    EXPECT_GE(minX, -1.0f);
    EXPECT_GE(minY, -1.0f);
    // 1.0125 is 1 + 1/80, the top of the highest layer's cell.
    EXPECT_LT(maxZ, 1.0125f);
}

}  // namespace
