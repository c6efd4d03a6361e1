/*
 * Builds a point cloud one layer at a time from a seeded linear congruential draw: the layer index
 * a fixes z, and each point of a kCloudSide by kCloudSide grid takes four draws in fixed order (x,
 * y, z jitter, then alpha), so one starting state always gives the same cloud.
 */
#include "scene/cloud_generator.h"

uint32_t cloudDraw(uint32_t* state) {
    // Wraps modulo 2^32 through unsigned arithmetic; the second reduction
    // only ever maps 0xFFFFFFFF to 0.
    uint32_t next = *state * 214013u + 2531011u;
    next = next % 4294967295u;
    *state = next;
    // Keeps bits 8 to 23, a value from 0 to 65535.
    return (next >> 8) & 0xFFFFu;
}

// draw / 65536 is exact in a 32-bit float.
static float cloudFraction(uint32_t* state) {
    float draw = (float)cloudDraw(state);
    // The result lies in [0, 1): the largest draw gives 65535/65536.
    return draw / 65536.0f;
}

// Every line is one 32-bit float operation, in the order the cloud is defined.
void generateCloudLayer(int a, uint32_t* state, float* positions, float* colours) {
    float af = (float)a;
    float aTwice = af + af;
    // Layers step by 2/160: a = 40 gives 80/160 = 0.5, so zBase = 0.5.
    float aScaled = aTwice / 160.0f;
    float zBase = 1.0f - aScaled;
    for (int b = 0; b < kCloudSide; ++b) {
        float bf = (float)b;
        float bTwice = bf + bf;
        float bScaled = bTwice / 160.0f;
        float yBase = bScaled - 1.0f;
        for (int c = 0; c < kCloudSide; ++c) {
            float cf = (float)c;
            float cTwice = cf + cf;
            float cScaled = cTwice / 160.0f;
            float xBase = cScaled - 1.0f;

            float f1 = cloudFraction(state);
            float f1Twice = f1 + f1;
            // The jitter stays below 2/160, one grid step: f1 near 1 moves x by almost 0.0125.
            float xOffset = f1Twice / 160.0f;
            float x = xBase + xOffset;

            float f2 = cloudFraction(state);
            float f2Twice = f2 + f2;
            float yOffset = f2Twice / 160.0f;
            float y = yOffset + yBase;

            float f3 = cloudFraction(state);
            float f3Twice = f3 + f3;
            float zOffset = f3Twice / 160.0f;
            float z = zOffset + zBase;

            float alpha = cloudFraction(state);

            // Points run row by row, c within b, so the buffers hold one layer of kCloudSide
            // squared points.
            int point = b * kCloudSide + c;
            float* p = positions + point * kCloudPositionFloats;
            p[0] = x;
            p[1] = y;
            p[2] = z;
            float* q = colours + point * kCloudColourFloats;
            q[0] = 0.9f;
            q[1] = 0.7f;
            q[2] = 0.5f;
            q[3] = alpha;
        }
    }
}
