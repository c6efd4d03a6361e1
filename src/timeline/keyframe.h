// Keyframe: one point of the track, a plain record of 19 32-bit floats.
#pragma once

enum { kValueCount = 18 };

struct Keyframe {
    float time;                 // seconds from the start of the music
    float values[kValueCount];  // the 18 parameter values
};

static_assert(sizeof(Keyframe) == 76, "a keyframe is 19 packed floats");
