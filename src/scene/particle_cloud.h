// Particle cloud: the 4,096,000 points every frame draws, in two static buffers.
//
// One point per cell of a 160 x 160 x 160 grid over the cube from -1 to 1,
// each pushed by a random offset of less than one cell (1/80) towards +x, +y
// and +z, all coloured (0.9, 0.7, 0.5) with a random alpha. The generator is
// a fixed 32-bit linear congruential sequence, so the cloud is the same bit
// for bit on every run. Point order: ((a x 160) + b) x 160 + c, with c (x)
// fastest, then b (y), then a (z, from the top layer downwards).
//
// buildParticleCloud runs once at start-up on the main thread with the
// context current and the entry points loaded. It never holds the whole
// cloud on the host: each z-layer is generated into a small reusable array
// and written straight into the GL buffers, so the only full copy is the
// driver's. It reports nothing (no GL error is queried). The generator
// itself (cloudDraw, generateCloudLayer) is pure and needs no GL.
#pragma once
#include <GL/gl.h>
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

// The GL objects; filled by buildParticleCloud, read by the renderer every frame.
struct ParticleCloud {
    GLuint vertexArray;     // records attribute 0 (positions) and 1 (colours)
    GLuint positionBuffer;  // 3 floats a point, tightly packed
    GLuint colourBuffer;    // 4 floats a point, tightly packed
};

extern ParticleCloud particleCloud;

// One draw: advances `state` and returns bits 8 to 23 of the new state (0..65535).
uint32_t cloudDraw(uint32_t* state);

// Generates z-layer `a` (0..159): its 25,600 points in point order, 3 floats
// each into `positions` and 4 into `colours`, taking four draws a point
// (x, y, z, alpha) from `state`. Layers must be generated in order 0..159
// from kCloudSeed to reproduce the cloud.
void generateCloudLayer(int a, uint32_t* state, float* positions, float* colours);

// Generates the cloud and stores it in the vertex array object and its two buffers.
void buildParticleCloud();
