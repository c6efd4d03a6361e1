#include "editor/track_paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "timeline/interpolate.h"
#include "timeline/timeline.h"

namespace {

const ImU32 kRulerBackground = IM_COL32(30, 33, 38, 255);
const ImU32 kRulerTick = IM_COL32(150, 155, 165, 255);
const ImU32 kBodyBackground = IM_COL32(14, 16, 20, 255);
const ImU32 kWaveform = IM_COL32(70, 78, 92, 255);
const ImU32 kKeyframeLine = IM_COL32(90, 90, 90, 255);
const ImU32 kSelectedLine = IM_COL32(255, 190, 60, 160);
const ImU32 kPlayhead = IM_COL32(255, 70, 70, 255);

// Pixels between samples of the waveform and the curves. The renderer's
// binding indexes a window's vertices in 16 bits: 18 curves of two vertices a
// point, and the waveform's four a column, must stay well below 65,536 on
// any screen, so a track wider than 1,000 pixels samples every second pixel
// or more. The curves change little within a few pixels at any zoom.
int columnStep(float width) { return std::max(1, (int)std::ceil(width / 1000.0f)); }

// Where the column sampling would put a point outside the drawable range.
float clampY(const TrackArea& body, float y) { return std::min(std::max(y, body.min.y), body.max.y); }

}  // namespace

ImU32 curveColour(int index, float alpha) {
    float r, g, b;
    ImGui::ColorConvertHSVtoRGB((float)index / 18.0f, 0.6f, 0.95f, r, g, b);
    return ImGui::GetColorU32(ImVec4(r, g, b, alpha));
}

float valueY(const TrackArea& body, float value) { return body.max.y - value * body.height(); }

void paintRuler(ImDrawList* draw, const TrackArea& ruler, const TrackView& view) {
    draw->AddRectFilled(ruler.min, ruler.max, kRulerBackground);
    const double step = rulerStep(view.secondsPerPixel, 80.0);
    const double first = std::ceil(view.start / step) * step;
    const double last = timeAtX(view, ruler.width());
    char label[32];
    // Counted in whole steps, so that no label drifts by adding a rounded step.
    for (long k = 0; first + k * step <= last; ++k) {
        const double t = first + k * step;
        const float x = ruler.min.x + (float)xAtTime(view, t);
        draw->AddLine(ImVec2(x, ruler.max.y - 6), ImVec2(x, ruler.max.y), kRulerTick);
        rulerLabel(t, step, label, sizeof label);
        draw->AddText(ImVec2(x + 3, ruler.min.y + 2), kRulerTick, label);
    }
}

void paintBodyBackground(ImDrawList* draw, const TrackArea& body) {
    draw->AddRectFilled(body.min, body.max, kBodyBackground);
}

void paintWaveform(ImDrawList* draw, const TrackArea& body, const TrackView& view, const MusicEnvelope& envelope) {
    const float middle = (body.min.y + body.max.y) * 0.5f;
    const float half = body.height() * 0.5f;
    const int step = columnStep(body.width());
    for (int c = 0; c < (int)body.width(); c += step) {
        float low = 0, high = 0;
        if (!envelope.range(timeAtX(view, c), timeAtX(view, c + step), &low, &high)) continue;
        const float x = body.min.x + (float)c;
        draw->AddRectFilled(ImVec2(x, middle - high * half), ImVec2(x + step, middle - low * half + 1), kWaveform);
    }
}

void paintCurves(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]) {
    const int step = columnStep(body.width());
    const int columns = std::max(2, (int)body.width() / step + 1);
    // Kept between frames: the sampling allocates nothing after the first.
    static std::vector<ImVec2> points[18];
    for (std::vector<ImVec2>& p : points) p.resize(columns);
    float values[18];
    for (int c = 0; c < columns; ++c) {
        const float offset = std::min((float)(c * step), body.width());
        interpolateValues((float)timeAtX(view, offset), values);
        const float x = body.min.x + offset;
        for (int j = 0; j < 18; ++j) points[j][c] = ImVec2(x, clampY(body, valueY(body, values[j])));
    }
    for (int j = 0; j < 18; ++j)
        if (visible[j]) draw->AddPolyline(points[j].data(), columns, curveColour(j), 0, 1.0f);
}

void paintSelectedValues(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]) {
    const float time = currentKeyframeTime();
    if (currentKeyframe < 0 || currentKeyframe >= (int)timeLine.keyframes.size()) return;
    const float x = body.min.x + (float)xAtTime(view, time);
    if (x < body.min.x - 4 || x > body.max.x + 4) return;
    for (int j = 0; j < 18; ++j) {
        if (!visible[j]) continue;
        const ImVec2 at(x, clampY(body, valueY(body, currentValue(j))));
        draw->AddCircleFilled(at, 3.5f, curveColour(j), 8);
        draw->AddCircle(at, 3.5f, IM_COL32(0, 0, 0, 255), 8);
    }
}

void paintKeyframeLines(ImDrawList* draw, const TrackArea& body, const TrackView& view) {
    const int n = (int)timeLine.keyframes.size();
    for (int i = 0; i < n; ++i) {
        const float x = body.min.x + (float)xAtTime(view, timeLine.keyframes[i].time);
        if (x < body.min.x || x > body.max.x) continue;
        draw->AddLine(ImVec2(x, body.min.y), ImVec2(x, body.max.y), i == currentKeyframe ? kSelectedLine : kKeyframeLine);
    }
}

void paintPlayhead(ImDrawList* draw, float top, float bottom, const TrackArea& body, const TrackView& view,
                   double seconds) {
    const float x = body.min.x + (float)xAtTime(view, seconds);
    if (x < body.min.x || x > body.max.x) return;
    draw->AddLine(ImVec2(x, top), ImVec2(x, bottom), kPlayhead, 2.0f);
}
