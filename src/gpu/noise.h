// Procedural noise: the contents of the textures "noise2D" and "noise3D".
//
// makeNoise2D fills a 256 x 256 tile of smooth colour noise, seamless in both
// directions (uniform draws blurred by a 32 x 32 raised-cosine window that
// wraps around the tile, then each channel stretched to 0..1 and quantised
// to bytes). makeNoise3D fills a 16 x 16 x 16 block of raw signed noise in
// [-0.5, 0.5]. Both draw from the program's own random source (below) in a
// fixed order, 2D first, so both are identical on every run.
//
// Caller: loadTextures, on the main thread, once at start-up; it uploads the
// results. No GL call is made here, and nothing here can fail.
#pragma once
#include <cstdint>

enum {
    kNoise2DSize = 256,
    kNoise2DCount = kNoise2DSize * kNoise2DSize * 4,  // RGBA per pixel
    kNoise3DSize = 16,
    kNoise3DCount = kNoise3DSize * kNoise3DSize * kNoise3DSize * 4,
    kNoiseKernelSize = 32,
    kNoiseRandomMax = 32767,
};

// Pixel (x, y) channel c at (y * 256 + x) * 4 + c.
extern float noise2DValues[kNoise2DCount];
// The same values as bytes: what "noise2D" is made from.
extern uint8_t noise2DBytes[kNoise2DCount];
// Texel (x, y, z) channel c at ((z * 16 + y) * 16 + x) * 4 + c.
extern float noise3DValues[kNoise3DCount];

void makeNoise2D();
void makeNoise3D();

// The random source: the linear congruential generator the C standard gives
// as its example of rand (state * 1103515245 + 12345, bits 16 to 30 of the
// new state), yielding 0..32767. One state per process, seeded with 1 at
// start and never again; the 2D noise takes its first 262,144 draws and the
// 3D noise the next 16,384.
struct NoiseRandom {
    uint32_t state;
};
enum : uint32_t { kNoiseRandomSeed = 1 };
int noiseRandom(NoiseRandom* source);

// The blur window: 32 weights from 0 at index 0 up to the peak at index 16,
// symmetric about it, normalised to add up to 1.
void makeBlurKernel(float weights[kNoiseKernelSize]);
