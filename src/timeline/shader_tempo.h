// The tempo as the shaders see it: the uniforms "beat", "bpm" and "beatsPerBar".
//
// beat is the beats since the first downbeat at the frame's time,
// (t - offset) x bpm / 60, negative before it; it is worked out in 64-bit
// from the frame's 32-bit time and narrowed to 32 bits once, so a long
// piece keeps whole beats whole. Without a tempo (bpm 0) the shaders get
// 120 beats a minute from 0 s in 4, the shipped piece's own: its beat is
// then exactly 2 x t, what its shader used to work out itself. Pure, any
// thread.
#pragma once
#include "timeline/tempo.h"

struct ShaderTempo {
    float beat;
    float bpm;
    float beatsPerBar;
};

// The tempo the shaders beat on when the piece has none.
Tempo shaderTempoOrDefault(const Tempo& tempo);
ShaderTempo shaderTempo(const Tempo& tempo, float t);
