#include "gpu/noise.h"

#include <cmath>
#include <cstring>

float noise2DValues[kNoise2DCount];
uint8_t noise2DBytes[kNoise2DCount];
float noise3DValues[kNoise3DCount];

static NoiseRandom noiseSource = {kNoiseRandomSeed};

int noiseRandom(NoiseRandom* source) {
    source->state = source->state * 1103515245u + 12345u;
    return (int)((source->state >> 16) & 0x7FFF);
}

void makeBlurKernel(float weights[kNoiseKernelSize]) {
    // One single-precision step below the float nearest to pi.
    const float pi = 3.1415925f;
    for (int i = 0; i < kNoiseKernelSize; ++i) {
        float angle = (float)i * 0.03125f;
        angle = angle * 2.0f;
        angle = angle * pi;
        float c = (float)std::cos((double)angle);
        weights[i] = 1.0f - c;
    }
    float sum = 0.0f;
    for (int i = 0; i < kNoiseKernelSize; ++i) sum = sum + weights[i];
    for (int i = 0; i < kNoiseKernelSize; ++i) weights[i] = weights[i] / sum;
}

// The tile repeated far enough to the right and down for the forward window:
// 288 x 288 pixels are all either pass reads or writes.
enum { kTiledSize = kNoise2DSize + kNoiseKernelSize };

// The four channels of one pixel, added and multiplied lane by lane: each
// lane rounds exactly as a single float operation would.
typedef float Lanes __attribute__((vector_size(16)));

// One blur pass over a 288-wide RGBA image: for each source row r below
// `rows` and each start column s below 256, the 32-tap sum from column s
// forward, stored transposed as pixel (r, s) of `target`. Running it twice
// blurs along x, then along y, and leaves the image the right way round.
static void blurPass(const float* source, float* target, int rows, const float* weights) {
    for (int r = 0; r < rows; ++r) {
        const float* row = source + (size_t)r * kTiledSize * 4;
        for (int s = 0; s < kNoise2DSize; ++s) {
            Lanes sum = {0.0f, 0.0f, 0.0f, 0.0f};
            const float* tap = row + (size_t)s * 4;
            for (int k = 0; k < kNoiseKernelSize; ++k) {
                Lanes pixel;
                memcpy(&pixel, tap + k * 4, sizeof pixel);
                Lanes term = pixel * weights[k];
                sum = sum + term;
            }
            memcpy(target + ((size_t)s * kTiledSize + r) * 4, &sum, sizeof sum);
        }
    }
}

void makeNoise2D() {
    for (int i = 0; i < kNoise2DCount; ++i) {
        float draw = (float)noiseRandom(&noiseSource);
        noise2DValues[i] = draw / 32767.0f;
    }

    // Repeating the tile lets the blur read forward across the edge with no
    // index arithmetic; that wrap-around is what makes the result seamless.
    float* a = new float[(size_t)kTiledSize * kTiledSize * 4];
    float* b = new float[(size_t)kTiledSize * kTiledSize * 4];
    float* weights = new float[kNoiseKernelSize];
    for (int y = 0; y < kTiledSize; ++y) {
        for (int x = 0; x < kTiledSize; ++x) {
            const float* from = noise2DValues + ((size_t)(y % kNoise2DSize) * kNoise2DSize + x % kNoise2DSize) * 4;
            float* to = a + ((size_t)y * kTiledSize + x) * 4;
            for (int c = 0; c < 4; ++c) to[c] = from[c];
        }
    }
    makeBlurKernel(weights);

    // The second pass reads columns up to 255 + 31 of the first pass's
    // output, so the first covers 288 rows.
    blurPass(a, b, kTiledSize, weights);
    blurPass(b, a, kNoise2DSize, weights);

    for (int y = 0; y < kNoise2DSize; ++y) {
        for (int x = 0; x < kNoise2DSize; ++x) {
            const float* from = a + ((size_t)y * kTiledSize + x) * 4;
            float* to = noise2DValues + ((size_t)y * kNoise2DSize + x) * 4;
            for (int c = 0; c < 4; ++c) to[c] = from[c];
        }
    }

    for (int c = 0; c < 4; ++c) {
        float lowest = 1e20f;
        float highest = -1e20f;
        for (int i = c; i < kNoise2DCount; i += 4) {
            float v = noise2DValues[i];
            if (lowest > v) lowest = v;
            if (v > highest) highest = v;
        }
        float range = highest - lowest;
        for (int i = c; i < kNoise2DCount; i += 4) {
            float v = noise2DValues[i] - lowest;
            noise2DValues[i] = v / range;
        }
    }
    delete[] weights;
    delete[] b;
    delete[] a;

    for (int i = 0; i < kNoise2DCount; ++i) {
        float v = noise2DValues[i];
        if (v < 0.0f)
            noise2DBytes[i] = 0;
        else if (v >= 1.0f)
            noise2DBytes[i] = 255;
        else
            noise2DBytes[i] = (uint8_t)(int)(v * 256.0f);
    }
}

void makeNoise3D() {
    for (int i = 0; i < kNoise3DCount; ++i) {
        float draw = (float)noiseRandom(&noiseSource);
        float unit = draw / 32767.0f;
        noise3DValues[i] = unit - 0.5f;
    }
}
