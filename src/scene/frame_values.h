// The frame renderer's per-frame arithmetic: where the 18 keyframe values go
// in the matrices "r" and "R", the vignette's level, and the credits' quads.
// Pure functions in exact 32-bit steps (64-bit where the credits say so);
// no GL. Callers: renderFrame and the tests. Any thread.
#pragma once
#include "timeline/overlays_file.h"

// Element 0 of "r" and "R" carries no keyframe value; it is always this, and
// shaders must not rely on it.
constexpr float kMatrixElementZero = 0.0f;

// Fills the 16 floats of "r" (column-major: element k is column k / 4, row
// k % 4, uploaded untransposed) from the 18 values; values 3 to 5 are halved.
void fillMatrixR(const float values[18], float matrix[16]);
// Turns a filled "r" into "R": elements 1 to 3 become values 6 to 8.
void overwriteMatrixR(const float values[18], float matrix[16]);

// The vignette's grey level at t32: max(0.5, start - t32 / divisor), the
// shipped fade being max(0.5, 17 - t32 / 10). Levels above 1 are passed on
// as they are.
float vignetteLevel(float t, const VignetteFade& fade);

// One credit at time t64: the quad's edges in normalised device coordinates
// and its grey level. False (quad untouched) outside the open interval
// (t0, t0 + 5); inside it the quad is s wide and 0.4 high around (cx, cy),
// s = sin((t64 - t0) / 5 x 3.1415f) rising to 1 at the middle.
struct CreditQuad {
    float left, right, top, bottom;
    float brightness;  // sqrt(s)
};
bool creditQuad(double t, double t0, float cx, float cy, CreditQuad* quad);
