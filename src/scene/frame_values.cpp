#include "scene/frame_values.h"

#include <cmath>

// One rounded operation a line, in the order the frame defines them.

void fillMatrixR(const float values[18], float matrix[16]) {
    matrix[0] = kMatrixElementZero;
    matrix[1] = values[9];
    matrix[2] = values[10];
    matrix[3] = values[11];
    for (int k = 4; k < 10; ++k) matrix[k] = values[k + 8];  // values 12 to 17
    matrix[10] = values[0];
    matrix[11] = values[1];
    matrix[12] = values[2];
    matrix[13] = values[3] * 0.5f;
    matrix[14] = values[4] * 0.5f;
    matrix[15] = values[5] * 0.5f;
}

void overwriteMatrixR(const float values[18], float matrix[16]) {
    matrix[1] = values[6];
    matrix[2] = values[7];
    matrix[3] = values[8];
}

float vignetteLevel(float t, const VignetteFade& fade) {
    float tenth = t / fade.divisor;
    float level = fade.start - tenth;
    return level > 0.5f ? level : 0.5f;
}

bool creditQuad(double t, double t0, float cx, float cy, CreditQuad* quad) {
    if (!(t > t0 && t < t0 + 5.0)) return false;
    // The factor is the 32-bit constant 3.1415f widened, not the 64-bit 3.1415.
    const double factor = (double)3.1415f;
    double phase = t - t0;
    phase = phase / 5.0;
    phase = phase * factor;
    float s = (float)std::sin(phase);
    // s stays positive inside the open interval, so the root is defined.
    quad->brightness = (float)std::sqrt((double)s);
    float h = s * 0.5f;
    quad->left = cx - h;
    quad->right = h + cx;
    quad->top = cy + 0.2f;
    quad->bottom = cy - 0.2f;
    return true;
}
