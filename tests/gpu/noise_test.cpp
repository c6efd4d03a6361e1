#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gpu/noise.h"

namespace {

// The process's random source is drawn once: make the noise on first use so
// that every test in this process sees the first run's data.
void makeNoiseOnce() {
    static bool made = false;
    if (made) return;
    makeNoise2D();
    makeNoise3D();
    made = true;
}

// The blur window from its definition, each step a 32-bit result, without
// the program's helper.
void referenceKernel(float w[kNoiseKernelSize]) {
    for (int i = 0; i < kNoiseKernelSize; ++i) {
        volatile float angle = (float)i * 0.03125f;
        angle = angle * 2.0f;
        angle = angle * 3.1415925f;
        volatile float cosine = (float)std::cos((double)angle);
        w[i] = 1.0f - cosine;
    }
    volatile float sum = 0.0f;
    for (int i = 0; i < kNoiseKernelSize; ++i) sum = sum + w[i];
    for (int i = 0; i < kNoiseKernelSize; ++i) w[i] = w[i] / sum;
}

// The C standard's example rand from seed 1, written out here.
struct ReferenceRand {
    uint32_t state = 1;
    int next() {
        state = state * 1103515245u + 12345u;
        return (int)((state >> 16) & 0x7fff);
    }
};

// Reference blur written straight from the definition: index arithmetic
// modulo 256 where the program tiles, x first, then y, taps in order.
std::vector<float> referenceNoise2D(const std::vector<float>& raw) {
    float w[kNoiseKernelSize];
    referenceKernel(w);
    const int n = kNoise2DSize;
    std::vector<float> alongX(kNoise2DCount), result(kNoise2DCount);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (int j = 0; j < kNoiseKernelSize; ++j) {
                    float term = raw[((y * n) + (x + j) % n) * 4 + c] * w[j];
                    sum = sum + term;
                }
                alongX[(y * n + x) * 4 + c] = sum;
            }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (int k = 0; k < kNoiseKernelSize; ++k) {
                    float term = alongX[(((y + k) % n) * n + x) * 4 + c] * w[k];
                    sum = sum + term;
                }
                result[(y * n + x) * 4 + c] = sum;
            }
    for (int c = 0; c < 4; ++c) {
        float lo = 1e20f, hi = -1e20f;
        for (int i = c; i < kNoise2DCount; i += 4) {
            lo = std::min(lo, result[i]);
            hi = std::max(hi, result[i]);
        }
        for (int i = c; i < kNoise2DCount; i += 4) {
            float v = result[i] - lo;
            result[i] = v / (hi - lo);
        }
    }
    return result;
}

int byteAt(int x, int y, int c) { return noise2DBytes[(y * kNoise2DSize + x) * 4 + c]; }

TEST(NoiseRandom, IsTheDocumentedGeneratorFromItsSeed) {
    NoiseRandom source = {kNoiseRandomSeed};
    const int firstDraws[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
    for (int expected : firstDraws) EXPECT_EQ(noiseRandom(&source), expected);
}

TEST(NoiseRandom, SpreadsEvenlyOverItsRange) {
    NoiseRandom source = {kNoiseRandomSeed};
    const int draws = kNoise2DCount + kNoise3DCount;
    int buckets[16] = {};
    int lowest = kNoiseRandomMax, highest = 0;
    for (int i = 0; i < draws; ++i) {
        int v = noiseRandom(&source);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kNoiseRandomMax);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        ++buckets[v >> 11];
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, kNoiseRandomMax);
    for (int b = 0; b < 16; ++b) EXPECT_NEAR(buckets[b], draws / 16, draws / 16 / 50) << "bucket " << b;
}

TEST(BlurKernel, RaisedCosineNormalisedToOne) {
    float w[kNoiseKernelSize];
    makeBlurKernel(w);
    EXPECT_EQ(w[0], 0.0f);
    int peak = 0;
    float sum = 0.0f;
    for (int i = 0; i < kNoiseKernelSize; ++i) {
        if (w[i] > w[peak]) peak = i;
        sum = sum + w[i];
        EXPECT_GE(w[i], 0.0f);
    }
    EXPECT_EQ(peak, 16);
    EXPECT_NEAR(sum, 1.0f, 2e-7f);
    EXPECT_NEAR(w[16], 0.0625f, 1e-7f);
    EXPECT_NEAR(w[8], 0.03125f, 1e-7f);
    EXPECT_NEAR(w[24], 0.03125f, 1e-7f);
    // Symmetric up to the rounding of the single-precision angle: a few
    // float steps of the raw weight (about 1) before the division by 32.
    const float symmetry = 5 * FLT_EPSILON / 32;
    for (int i = 1; i < kNoiseKernelSize; ++i)
        EXPECT_NEAR(w[i], w[kNoiseKernelSize - i], symmetry) << "w(" << i << ") against w(" << 32 - i << ")";
}

TEST(BlurKernel, SameBitsAsTheDefinition) {
    float got[kNoiseKernelSize], expected[kNoiseKernelSize];
    makeBlurKernel(got);
    referenceKernel(expected);
    for (int i = 0; i < kNoiseKernelSize; ++i)
        EXPECT_EQ(memcmp(&got[i], &expected[i], sizeof(float)), 0) << "w(" << i << "): " << got[i] << " != " << expected[i];
}

TEST(Noise2D, MatchesTheWrappedBlurOfTheFirstDraws) {
    makeNoiseOnce();
    ReferenceRand source;
    std::vector<float> raw(kNoise2DCount);
    for (float& v : raw) {
        volatile float draw = (float)source.next();
        v = draw / 32767.0f;
    }
    std::vector<float> expected = referenceNoise2D(raw);
    int mismatches = 0;
    for (int i = 0; i < kNoise2DCount && mismatches < 5; ++i) {
        if (noise2DValues[i] == expected[i]) continue;
        ++mismatches;
        ADD_FAILURE() << "value " << i << ": " << noise2DValues[i] << " != " << expected[i];
    }
    for (int i = 0; i < kNoise2DCount && mismatches < 5; ++i) {
        float v = expected[i];
        int byte = v < 0.0f ? 0 : v >= 1.0f ? 255 : (int)(v * 256.0f);
        if (noise2DBytes[i] == byte) continue;
        ++mismatches;
        ADD_FAILURE() << "byte " << i << ": " << (int)noise2DBytes[i] << " != " << byte;
    }
}

TEST(Noise2D, EveryChannelSpansTheWholeByteRange) {
    makeNoiseOnce();
    for (int c = 0; c < 4; ++c) {
        float lo = 2.0f, hi = -1.0f;
        int lowByte = 255, highByte = 0;
        for (int i = c; i < kNoise2DCount; i += 4) {
            lo = std::min(lo, noise2DValues[i]);
            hi = std::max(hi, noise2DValues[i]);
            lowByte = std::min(lowByte, (int)noise2DBytes[i]);
            highByte = std::max(highByte, (int)noise2DBytes[i]);
        }
        EXPECT_EQ(lo, 0.0f) << "channel " << c;
        EXPECT_EQ(hi, 1.0f) << "channel " << c;
        EXPECT_EQ(lowByte, 0) << "channel " << c;
        EXPECT_EQ(highByte, 255) << "channel " << c;
    }
}

TEST(Noise2D, RepeatsWithoutASeam) {
    makeNoiseOnce();
    // Stepping across the tile's edge (255 to 0) changes a pixel no more than
    // the largest step between neighbours inside the tile.
    for (int c = 0; c < 4; ++c) {
        int inside = 0, acrossX = 0, acrossY = 0;
        for (int a = 0; a < kNoise2DSize; ++a) {
            for (int b = 0; b + 1 < kNoise2DSize; ++b) {
                inside = std::max(inside, std::abs(byteAt(b, a, c) - byteAt(b + 1, a, c)));
                inside = std::max(inside, std::abs(byteAt(a, b, c) - byteAt(a, b + 1, c)));
            }
            acrossX = std::max(acrossX, std::abs(byteAt(255, a, c) - byteAt(0, a, c)));
            acrossY = std::max(acrossY, std::abs(byteAt(a, 255, c) - byteAt(a, 0, c)));
        }
        EXPECT_LE(acrossX, inside) << "channel " << c;
        EXPECT_LE(acrossY, inside) << "channel " << c;
        EXPECT_LT(inside, 32) << "channel " << c << " is not smooth";
    }
}

TEST(Noise3D, TakesTheNextDrawsCentredOnZero) {
    makeNoiseOnce();
    ReferenceRand source;
    for (int i = 0; i < kNoise2DCount; ++i) source.next();
    double sum = 0.0;
    for (int i = 0; i < kNoise3DCount; ++i) {
        volatile float draw = (float)source.next();
        float unit = draw / 32767.0f;
        ASSERT_EQ(noise3DValues[i], unit - 0.5f) << "value " << i;
        ASSERT_GE(noise3DValues[i], -0.5f);
        ASSERT_LE(noise3DValues[i], 0.5f);
        sum += noise3DValues[i];
    }
    EXPECT_NEAR(sum / kNoise3DCount, 0.0, 0.01);
}

// Runs the generators in a copy of this process and returns what they
// produced; two copies start from the same state, as two runs of the program do.
std::vector<uint8_t> noiseOfFreshRun() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        makeNoise2D();
        makeNoise3D();
        const void* parts[2] = {noise2DBytes, noise3DValues};
        size_t sizes[2] = {sizeof noise2DBytes, sizeof noise3DValues};
        for (int p = 0; p < 2; ++p) {
            const char* at = (const char*)parts[p];
            size_t left = sizes[p];
            while (left > 0) {
                ssize_t n = write(fds[1], at, left);
                if (n <= 0) _exit(1);
                at += n;
                left -= (size_t)n;
            }
        }
        _exit(0);
    }
    close(fds[1]);
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return data;
}

TEST(Noise, TwoRunsAreByteIdentical) {
    std::vector<uint8_t> first = noiseOfFreshRun();
    std::vector<uint8_t> second = noiseOfFreshRun();
    ASSERT_EQ(first.size(), sizeof noise2DBytes + sizeof noise3DValues);
    EXPECT_TRUE(first == second);
}

}  // namespace
