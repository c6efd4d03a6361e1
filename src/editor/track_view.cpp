/*
 * Converts between seconds and pixels for a TrackView and keeps views inside the piece. fitView is
 * the clamp each change runs before and after its step, so every returned view lies between the
 * narrowest scale and the whole piece, starting no later than the last start that still fills the
 * width.
 */
#include "editor/track_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double timeAtX(const TrackView& view, double x) { return view.start + x * view.secondsPerPixel; }

double xAtTime(const TrackView& view, double seconds) { return (seconds - view.start) / view.secondsPerPixel; }

double widestSecondsPerPixel(double length, double width) {
    if (width < 1.0) width = 1.0;
    // For example, 120 s across 600 pixels gives 0.2 s a pixel, unless the narrowest scale times
    // the width is larger; a width under 1 counts as 1.
    return std::max(length, width * kNarrowestSecondsPerPixel) / width;
}

TrackView fitView(TrackView view, double length, double width) {
    length = std::max(length, 0.0);
    double widest = widestSecondsPerPixel(length, width);
    // A zero (the session's "whole piece"), negative or NaN scale becomes the widest.
    if (!(view.secondsPerPixel > 0.0)) view.secondsPerPixel = widest;  // also catches NaN
    view.secondsPerPixel = std::min(std::max(view.secondsPerPixel, kNarrowestSecondsPerPixel), widest);
    double latest = std::max(0.0, length - view.secondsPerPixel * std::max(width, 1.0));
    if (!(view.start >= 0.0)) view.start = 0.0;
    view.start = std::min(view.start, latest);
    return view;
}

TrackView zoomAround(TrackView view, double x, double factor, double length, double width) {
    view = fitView(view, length, width);
    double anchored = timeAtX(view, x);
    view.secondsPerPixel *= factor;
    view = fitView(view, length, width);
    // Keeps the time under x fixed: with start 10, 0.1 s a pixel and x 100 the anchor is 20 s;
    // halving the scale gives start 20 - 100 * 0.05 = 15.
    view.start = anchored - x * view.secondsPerPixel;
    return fitView(view, length, width);
}

TrackView scrollBy(TrackView view, double pixels, double length, double width) {
    view = fitView(view, length, width);
    view.start += pixels * view.secondsPerPixel;
    return fitView(view, length, width);
}

TrackView keepInView(TrackView view, double seconds, double length, double width) {
    view = fitView(view, length, width);
    double visible = view.secondsPerPixel * width;
    if (seconds >= view.start && seconds <= view.start + visible) return view;
    // Off screen, the time is placed a tenth of the visible span from the left edge: with 60 s
    // visible, 100 s gives start 94.
    view.start = seconds - visible * 0.1;
    return fitView(view, length, width);
}

double rulerStep(double secondsPerPixel, double minPixels) {
    static const double kSteps[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1200, 3600};
    // Picks the first step at least minPixels wide: at 0.05 s a pixel and 50 pixels, 2 s is 40
    // pixels wide, so 5 s (100 pixels) is chosen.
    for (double step : kSteps)
        if (step / secondsPerPixel >= minPixels) return step;
    // Beyond an hour: 1, 2, 5 times a power of ten, up to the largest double.
    for (double decade = 1e4; std::isfinite(decade); decade *= 10)
        for (double factor : {1.0, 2.0, 5.0})
            if (factor * decade / secondsPerPixel >= minPixels) return factor * decade;
    return 1e308;
}

void rulerLabel(double seconds, double step, char* out, size_t size) {
    if (std::fabs(seconds) >= 1e6) {
        snprintf(out, size, "%.6g s", seconds);
        return;
    }
    if (step >= 10.0) {
        long whole = std::lround(seconds);
        // Steps of ten seconds and over read as minutes:seconds of the rounded time, so 75.3 s
        // gives "1:15".
        snprintf(out, size, "%ld:%02ld", whole / 60, whole % 60);
        return;
    }
    int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : 2;
    snprintf(out, size, "%.*f s", decimals, seconds);
}

void keyframeColumns(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& selected,
                     const TrackView& view, double left, int columns, int columnWidth,
                     std::vector<unsigned char>* out) {
    // One byte a column: 0 empty, 1 a keyframe, 2 a selected one, which wins over an unselected
    // one in the same column.
    out->assign((size_t)std::max(columns, 0), 0);
    if (columns <= 0 || columnWidth <= 0) return;
    for (size_t i = 0; i < keys.size(); ++i) {
        const double at = std::floor((xAtTime(view, keys[i].time) - left) / columnWidth);
        // Tested before any conversion: far keyframes lie beyond every integer.
        if (!(at >= 0 && at < columns)) continue;
        const int column = (int)at;
        const unsigned char kind = i < selected.size() && selected[i] ? 2 : 1;
        if ((*out)[column] < kind) (*out)[column] = kind;
    }
}

int markerAt(const std::vector<Keyframe>& keys, const TrackView& view, double x, double reach) {
    int nearest = -1;
    double best = reach;
    for (size_t i = 0; i < keys.size(); ++i) {
        const double distance = std::fabs(xAtTime(view, keys[i].time) - x);
        // Ties go to the later keyframe, as <= replaces an equal best; nothing within `reach`
        // leaves -1.
        if (distance <= best) {
            best = distance;
            nearest = (int)i;
        }
    }
    return nearest;
}
