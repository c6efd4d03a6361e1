#include "editor/track_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "timeline/interpolate.h"
#include "timeline/timeline.h"

const ImU32 kMarkerColour = IM_COL32(200, 200, 200, 255);
const ImU32 kSelectedMarkerColour = IM_COL32(255, 190, 60, 255);

namespace {

const ImU32 kRulerBackground = IM_COL32(30, 33, 38, 255);
const ImU32 kRulerTick = IM_COL32(150, 155, 165, 255);
const ImU32 kRulerMinorTick = IM_COL32(90, 95, 105, 255);
const ImU32 kBodyBackground = IM_COL32(14, 16, 20, 255);
const ImU32 kWaveform = IM_COL32(70, 78, 92, 255);
const ImU32 kKeyframeLine = IM_COL32(90, 90, 90, 255);
const ImU32 kSelectedLine = IM_COL32(255, 190, 60, 160);
const ImU32 kPlayhead = IM_COL32(255, 70, 70, 255);
const ImU32 kBarLine = IM_COL32(120, 128, 145, 150);
const ImU32 kBeatLine = IM_COL32(78, 84, 98, 120);
const ImU32 kDivisionLine = IM_COL32(48, 53, 62, 110);
const ImU32 kLoopOn = IM_COL32(80, 160, 255, 110);
const ImU32 kLoopOff = IM_COL32(120, 130, 150, 60);
const ImU32 kLoopEdge = IM_COL32(120, 190, 255, 255);
const ImU32 kBox = IM_COL32(120, 170, 255, 50);
const ImU32 kBoxEdge = IM_COL32(120, 170, 255, 255);

// Label space beyond a label's own width.
const float kLabelGap = 12.0f;

// Pixels between samples of the waveform and the curves. The renderer's
// binding indexes a window's vertices in 16 bits: 18 curves of two vertices a
// point, and the waveform's four a column, must stay well below 65,536 on
// any screen, so a track wider than 1,000 pixels samples every second pixel
// or more. The curves change little within a few pixels at any zoom.
int columnStep(float width) { return std::max(1, (int)std::ceil(width / 1000.0f)); }

// Where the column sampling would put a point outside the drawable range.
float clampY(const TrackArea& body, float y) { return std::min(std::max(y, body.min.y), body.max.y); }

float screenX(const TrackArea& area, const TrackView& view, double seconds) {
    return area.min.x + (float)xAtTime(view, seconds);
}

// One ruler step's labels and ticks: divisions `step` seconds apart from
// `origin`, at most one per kTickPixels, each labelled by `label`.
struct RulerScale {
    double step;
    double origin;
};

// The divisions k of a scale that lie within the view, as whole numbers held
// in doubles; `count` is bounded by the width over the step.
void visibleDivisions(const RulerScale& scale, const TrackView& view, float width, double* first, long* count) {
    const double from = std::ceil((view.start - scale.origin) / scale.step);
    const double to = std::floor((timeAtX(view, width) - scale.origin) / scale.step);
    const double most = std::floor(width * view.secondsPerPixel / scale.step) + 2;
    *first = from;
    *count = to >= from ? (long)std::min(to - from + 1, most) : 0;
}

template <typename Label>
float widestLabel(const RulerScale& scale, const TrackView& view, float width, Label label) {
    char text[64];
    float widest = 0;
    for (double t : {view.start, timeAtX(view, width)}) {
        label(std::round((t - scale.origin) / scale.step) * scale.step + scale.origin, text, sizeof text);
        widest = std::max(widest, ImGui::CalcTextSize(text).x);
    }
    return widest;
}

template <typename Label>
void paintLabels(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const RulerScale& scale,
                 Label label) {
    double first;
    long count;
    visibleDivisions(scale, view, ruler.width(), &first, &count);
    char text[64];
    for (long i = 0; i < count; ++i) {
        const double t = scale.origin + (first + i) * scale.step;
        const float x = screenX(ruler, view, t);
        draw->AddRectFilled(ImVec2(x, ruler.max.y - 6), ImVec2(x + 1, ruler.max.y), kRulerTick);
        label(t, text, sizeof text);
        draw->AddText(ImVec2(x + 3, ruler.min.y + 2), kRulerTick, text);
    }
}

void paintMinorTicks(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const RulerScale& scale) {
    double first;
    long count;
    visibleDivisions(scale, view, ruler.width(), &first, &count);
    for (long i = 0; i < count; ++i) {
        const float x = screenX(ruler, view, scale.origin + (first + i) * scale.step);
        draw->AddRectFilled(ImVec2(x, ruler.max.y - 3), ImVec2(x + 1, ruler.max.y), kRulerMinorTick);
    }
}

void paintSecondsRuler(ImDrawList* draw, const TrackArea& ruler, const TrackView& view) {
    RulerScale labels{rulerStep(view.secondsPerPixel, 80.0), 0};
    auto label = [&](double t, char* out, size_t size) { rulerLabel(t, labels.step, out, size); };
    // Far times make long labels: the step grows until they fit between.
    for (int round = 0; round < 3; ++round) {
        const float needed = widestLabel(labels, view, ruler.width(), label) + kLabelGap;
        if (labels.step / view.secondsPerPixel >= needed) break;
        labels.step = rulerStep(view.secondsPerPixel, needed);
    }
    const RulerScale ticks{rulerStep(view.secondsPerPixel, kTickPixels), 0};
    if (ticks.step < labels.step) paintMinorTicks(draw, ruler, view, ticks);
    paintLabels(draw, ruler, view, labels, label);
}

void paintBarsRuler(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const Tempo& tempo) {
    GridStep step = gridStep(tempo, view.secondsPerPixel, 80.0);
    auto label = [&](double t, char* out, size_t size) { formatBarBeat(tempo, t, step.subdivision > 1, out, size); };
    for (int round = 0; round < 3; ++round) {
        const float needed = widestLabel(RulerScale{step.seconds, step.origin}, view, ruler.width(), label) + kLabelGap;
        if (step.seconds / view.secondsPerPixel >= needed) break;
        step = gridStep(tempo, view.secondsPerPixel, needed);
    }
    const GridStep ticks = gridStep(tempo, view.secondsPerPixel, kTickPixels);
    if (ticks.seconds < step.seconds) paintMinorTicks(draw, ruler, view, RulerScale{ticks.seconds, ticks.origin});
    paintLabels(draw, ruler, view, RulerScale{step.seconds, step.origin}, label);
}

}  // namespace

ImU32 curveColour(int index, float alpha) {
    float r, g, b;
    ImGui::ColorConvertHSVtoRGB((float)index / 18.0f, 0.6f, 0.95f, r, g, b);
    return ImGui::GetColorU32(ImVec4(r, g, b, alpha));
}

float valueY(const TrackArea& body, float value) { return body.max.y - value * body.height(); }

void paintRuler(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const Tempo& tempo) {
    draw->AddRectFilled(ruler.min, ruler.max, kRulerBackground);
    if (!(view.secondsPerPixel > 0)) return;
    draw->PushClipRect(ruler.min, ruler.max, true);
    if (hasTempo(tempo)) {
        paintBarsRuler(draw, ruler, view, tempo);
    } else {
        paintSecondsRuler(draw, ruler, view);
    }
    draw->PopClipRect();
}

void paintBodyBackground(ImDrawList* draw, const TrackArea& body) {
    draw->AddRectFilled(body.min, body.max, kBodyBackground);
}

void paintGrid(ImDrawList* draw, const TrackArea& body, const TrackView& view, const Tempo& tempo) {
    const GridStep step = gridStep(tempo, view.secondsPerPixel, 12.0);
    if (!(step.seconds > 0)) return;
    double first;
    long count;
    visibleDivisions(RulerScale{step.seconds, step.origin}, view, body.width(), &first, &count);
    for (long i = 0; i < count; ++i) {
        const double k = first + i;
        const float x = screenX(body, view, divisionTime(step, k));
        const ImU32 colour = divisionIsBar(step, tempo, k) ? kBarLine : divisionIsBeat(step, k) ? kBeatLine : kDivisionLine;
        draw->AddRectFilled(ImVec2(x, body.min.y), ImVec2(x + 1, body.max.y), colour);
    }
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
    int segment = 0;  // the sweep passes each keyframe once
    for (int c = 0; c < columns; ++c) {
        const float offset = std::min((float)(c * step), body.width());
        interpolateValuesFrom((float)timeAtX(view, offset), &segment, values);
        const float x = body.min.x + offset;
        for (int j = 0; j < 18; ++j) points[j][c] = ImVec2(x, clampY(body, valueY(body, values[j])));
    }
    for (int j = 0; j < 18; ++j)
        if (visible[j]) draw->AddPolyline(points[j].data(), columns, curveColour(j), 0, 1.0f);
}

void paintSelectedValues(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]) {
    const float time = currentKeyframeTime();
    if (currentKeyframe < 0 || currentKeyframe >= (int)timeLine.keyframes.size()) return;
    const double x = xAtTime(view, time);
    if (!(x >= -4 && x <= body.width() + 4)) return;
    for (int j = 0; j < 18; ++j) {
        if (!visible[j]) continue;
        const ImVec2 at(body.min.x + (float)x, clampY(body, valueY(body, currentValue(j))));
        draw->AddCircleFilled(at, 3.5f, curveColour(j), 8);
        draw->AddCircle(at, 3.5f, IM_COL32(0, 0, 0, 255), 8);
    }
}

void findKeyframeColumns(const TrackView& view, float width, const std::vector<unsigned char>& selected,
                         KeyframeStrip* strip) {
    strip->columnWidth = std::max(1, (int)std::ceil(width / 2000.0f));
    strip->left = -kMarkerHalfWidth;
    const int columns = (int)std::ceil((width + 2 * kMarkerHalfWidth + 1) / strip->columnWidth);
    keyframeColumns(timeLine.keyframes, selected, view, strip->left, columns, strip->columnWidth, &strip->kinds);
}

void paintKeyframeLines(ImDrawList* draw, const TrackArea& body, const KeyframeStrip& strip) {
    for (size_t c = 0; c < strip.kinds.size(); ++c) {
        if (!strip.kinds[c]) continue;
        const float x = body.min.x + (float)(strip.left + (double)c * strip.columnWidth);
        if (x < body.min.x || x >= body.max.x) continue;
        draw->AddRectFilled(ImVec2(x, body.min.y), ImVec2(x + 1, body.max.y),
                            strip.kinds[c] == 2 ? kSelectedLine : kKeyframeLine);
    }
}

void paintMarker(ImDrawList* draw, const TrackArea& lane, float x, ImU32 colour) {
    draw->AddTriangleFilled(ImVec2(x - kMarkerHalfWidth, lane.min.y + 2), ImVec2(x + kMarkerHalfWidth, lane.min.y + 2),
                            ImVec2(x, lane.max.y - 1), colour);
}

void paintMarkers(ImDrawList* draw, const TrackArea& lane, const KeyframeStrip& strip) {
    // Three vertices a marker without the fill's anti-aliased fringe, which
    // would double them; plain ones first, so selected ones lie on top.
    const ImDrawListFlags flags = draw->Flags;
    draw->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (unsigned char kind : {1, 2}) {
        for (size_t c = 0; c < strip.kinds.size(); ++c) {
            if (strip.kinds[c] != kind) continue;
            const float x = lane.min.x + (float)(strip.left + (double)c * strip.columnWidth);
            paintMarker(draw, lane, x, kind == 2 ? kSelectedMarkerColour : kMarkerColour);
        }
    }
    draw->Flags = flags;
}

void paintPlayhead(ImDrawList* draw, float top, float bottom, const TrackArea& body, const TrackView& view,
                   double seconds) {
    const double x = xAtTime(view, seconds);
    if (!(x >= 0 && x <= body.width())) return;
    const float at = body.min.x + (float)x;
    draw->AddLine(ImVec2(at, top), ImVec2(at, bottom), kPlayhead, 2.0f);
}

void paintLoopBand(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const TrackLoop& loop) {
    if (!loop.set) return;
    const double from = std::max(xAtTime(view, loop.start), -1.0), to = std::min(xAtTime(view, loop.end), ruler.width() + 1.0);
    if (!(from <= to)) return;
    const float x0 = ruler.min.x + (float)from, x1 = ruler.min.x + (float)to;
    draw->AddRectFilled(ImVec2(x0, ruler.min.y), ImVec2(x1, ruler.max.y), loop.on ? kLoopOn : kLoopOff);
    draw->AddRectFilled(ImVec2(x0, ruler.min.y), ImVec2(x0 + 2, ruler.max.y), kLoopEdge);
    draw->AddRectFilled(ImVec2(x1 - 2, ruler.min.y), ImVec2(x1, ruler.max.y), kLoopEdge);
}

void paintBox(ImDrawList* draw, const TrackArea& area, float x0, float x1) {
    const float left = std::floor(std::min(x0, x1)), right = std::floor(std::max(x0, x1));
    draw->AddRectFilled(ImVec2(left, area.min.y), ImVec2(right + 1, area.max.y), kBox);
    // Whole-pixel edges: crisp, and the same colour wherever they fall.
    draw->AddRectFilled(ImVec2(left, area.min.y), ImVec2(left + 1, area.max.y), kBoxEdge);
    draw->AddRectFilled(ImVec2(right, area.min.y), ImVec2(right + 1, area.max.y), kBoxEdge);
}
