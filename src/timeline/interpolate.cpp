#include "timeline/interpolate.h"

#include <cmath>

#include "timeline/timeline.h"

// Each line below is one 32-bit operation in the order the blend defines;
// keep them apart so no step is fused or reordered.
float blendWindow(float x) {
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 1.0f;
    float angle = x * 3.12425f;
    float cosine = (float)std::cos((double)angle);
    float half = cosine * 0.5f;
    return 0.5f - half;
}

void interpolateValues(float t, float out[18]) {
    int segment = 0;
    interpolateValuesFrom(t, &segment, out);
}

void interpolateValuesFrom(float t, int* segment, float out[18]) {
    const std::vector<Keyframe>& k = timeLine.keyframes;
    int n = (int)k.size();
    if (n == 0) {
        for (int j = 0; j < kValueCount; ++j) out[j] = kDefaultValue;
        return;
    }

    // Strictly greater: a time equal to a keyframe's stays in the segment ending there.
    // Starting past 0 finds the same segment as long as every keyframe
    // passed lies before t, which a rising sweep guarantees.
    int i = *segment > 0 && *segment < n ? *segment : 0;
    while (i < n - 1 && t > k[i + 1].time) ++i;
    *segment = i;
    int p = i - 1 < 0 ? 0 : i - 1;
    int q = i + 1 >= n ? n - 1 : i + 1;
    int r = i + 2 >= n ? n - 1 : i + 2;

    // The small constant keeps the division finite when two keyframes share a time.
    float span = k[q].time - k[i].time;
    float d = span + 0.00001f;
    float offset = t - k[i].time;
    float ratio = offset / d;
    float b = ratio * 0.75f;

    float wp = blendWindow(0.125f - b);
    float wi = blendWindow(0.875f - b);
    float wq = blendWindow(b + 0.125f);
    float wr = blendWindow(b - 0.625f);

    for (int j = 0; j < kValueCount; ++j) {
        float num = k[i].values[j] * wi;
        num = num + k[p].values[j] * wp;
        num = num + k[q].values[j] * wq;
        num = num + k[r].values[j] * wr;
        float den = wi + wp;
        den = den + wq;
        den = den + wr;
        out[j] = num / den;
    }
}
