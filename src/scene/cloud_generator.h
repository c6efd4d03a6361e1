// The particle cloud's generator: a pure function of a fixed seed, no GL.
//
// One point per cell of a 160 x 160 x 160 grid over the cube from -1 to 1,
// each pushed by a random offset of less than one cell (1/80) towards +x, +y
// and +z, all coloured (0.9, 0.7, 0.5) with a random alpha. The random source
// is a fixed 32-bit linear congruential sequence, so the cloud is the same
// bit for bit on every run. Point order: ((a x 160) + b) x 160 + c, with c
// (x) fastest, then b (y), then a (z, from the top layer downwards).
// Callers: buildParticleCloud, the tests and the frame benchmark. Any thread;
// the state is the caller's.
#pragma once
#include <cstdint>

enum : int {
    kCloudSide = 160,
    kCloudLayerPoints = kCloudSide * kCloudSide,        // 25,600 points per z-layer
    kCloudPointCount = kCloudLayerPoints * kCloudSide,  // 4,096,000
    kCloudPositionFloats = 3,
    kCloudColourFloats = 4,
};

// The generator's state before the first draw.
constexpr uint32_t kCloudSeed = 23690984u;

// One draw: advances `state` and returns bits 8 to 23 of the new state (0..65535).
uint32_t cloudDraw(uint32_t* state);

// Generates z-layer `a` (0..159): its 25,600 points in point order, 3 floats
// each into `positions` and 4 into `colours`, taking four draws a point
// (x, y, z, alpha) from `state`. Layers must be generated in order 0..159
// from kCloudSeed to reproduce the cloud.
void generateCloudLayer(int a, uint32_t* state, float* positions, float* colours);
