// The tempo as the shaders get it: "beat" at the tempo's edges (before the
// first downbeat, at it, long pieces), "bpm" and "beatsPerBar" as they are,
// and the shipped piece's beat, exactly twice the time.
#include <gtest/gtest.h>

#include <cmath>

#include "timeline/shader_tempo.h"

namespace {

Tempo shaderTempoOf(double bpm, double offset, int beatsPerBar) {
    Tempo tempo;
    tempo.bpm = bpm;
    tempo.offset = offset;
    tempo.beatsPerBar = beatsPerBar;
    return tempo;
}

TEST(ShaderTempo, BeatsCountFromTheFirstDownbeat) {
    const struct {
        const char* rule;
        Tempo tempo;
        float t;
        float beat, bpm, beatsPerBar;
    } cases[] = {
        {"no tempo: 120 a minute from 0 s in 4", Tempo(), 1.25f, 2.5f, 120.0f, 4.0f},
        {"no tempo at 0 s", Tempo(), 0.0f, 0.0f, 120.0f, 4.0f},
        {"at the first downbeat: beat 0", shaderTempoOf(96, 0.25, 4), 0.25f, 0.0f, 96.0f, 4.0f},
        {"before the first downbeat the beats count back", shaderTempoOf(96, 0.25, 4), 0.0f, -0.4f, 96.0f, 4.0f},
        {"a whole bar before it", shaderTempoOf(96, 2.75, 4), 0.25f, -4.0f, 96.0f, 4.0f},
        {"a beat after it", shaderTempoOf(96, 0.25, 4), 0.875f, 1.0f, 96.0f, 4.0f},
        {"an hour in, whole beats stay whole", shaderTempoOf(96, 0.25, 3), 3750.25f, 6000.0f, 96.0f, 3.0f},
        {"bpm and beats a bar as they are", shaderTempoOf(174.5, 0.123, 7), 0.123f, 0.0f, 174.5f, 7.0f},
    };
    for (const auto& c : cases) {
        const ShaderTempo shader = shaderTempo(c.tempo, c.t);
        EXPECT_NEAR(shader.beat, c.beat, 1e-6f) << c.rule;
        EXPECT_EQ(shader.bpm, c.bpm) << c.rule;
        EXPECT_EQ(shader.beatsPerBar, c.beatsPerBar) << c.rule;
    }
}

// A long piece: beat is the exact value rounded once to 32 bits, where the
// same sum in 32-bit floats drifts by whole steps.
TEST(ShaderTempo, LongPiecesRoundOnceFrom64Bits) {
    const Tempo tempo = shaderTempoOf(93.7, 0.123, 4);
    int floatSumsOff = 0;
    for (float t = 0.0f; t < 36000.0f; t = t * 1.37f + 0.71f) {
        const long double exact = ((long double)t - 0.123L) * 93.7L / 60.0L;
        const float beat = shaderTempo(tempo, t).beat;
        const float step = std::nextafter(std::fabs((float)exact), INFINITY) - std::fabs((float)exact);
        EXPECT_LE(std::fabs((long double)beat - exact), step * 0.5L + 1e-12L) << "t = " << t;
        const float inFloats = (t - 0.123f) * 93.7f / 60.0f;
        if (inFloats != beat) ++floatSumsOff;
    }
    EXPECT_GT(floatSumsOff, 0) << "the case is one a 32-bit sum gets wrong";
}

// The shipped piece's shader worked out time x 2.0 itself: the beat it now
// gets is that number, bit for bit, at every time.
TEST(ShaderTempo, TheShippedPiecesBeatIsTwiceTheTimeBitForBit) {
    Tempo shipped = shaderTempoOf(120, 0, 4);
    for (float t = 0.0f; t < 20000.0f; t = std::nextafter(t * 1.0001f + 0.00037f, INFINITY)) {
        ASSERT_EQ(shaderTempo(shipped, t).beat, t * 2.0f) << "t = " << t;
        ASSERT_EQ(shaderTempo(Tempo(), t).beat, t * 2.0f) << "no tempo, t = " << t;
    }
}

}  // namespace
