// The Track Window's view of time: which span of the piece its track shows,
// how seconds map to pixels, the ruler's steps and labels, and where the
// keyframes fall among the pixel columns.
//
// A TrackView is a plain record the window keeps between frames; every
// function here is pure, so the mapping is tested without an interface.
// Positions are in pixels from the track's left edge. The widest zoom fits
// the whole piece into the track; the narrowest shows kNarrowestSecondsPerPixel.
// fitView keeps any view within those bounds and within the piece.
#pragma once
#include <cstddef>
#include <vector>

#include "timeline/keyframe.h"

struct TrackView {
    double start;            // time at the track's left edge, seconds
    double secondsPerPixel;  // 0 before the first fit: the whole piece then
};

// About 2 s across a 1920-pixel track: single beats and frames stand apart.
constexpr double kNarrowestSecondsPerPixel = 0.001;

double timeAtX(const TrackView& view, double x);
double xAtTime(const TrackView& view, double seconds);
// The scale that fits `length` seconds into `width` pixels.
double widestSecondsPerPixel(double length, double width);
// Zoom within its bounds, then the start within 0 .. length - visible span.
TrackView fitView(TrackView view, double length, double width);
// Scales by `factor` (above 1 zooms out), keeping the time under `x` there.
TrackView zoomAround(TrackView view, double x, double factor, double length, double width);
// Moves the visible span by `pixels` (positive: later).
TrackView scrollBy(TrackView view, double pixels, double length, double width);
// When `seconds` lies outside the visible span, moves the span so that it
// sits a tenth of the width in from the left; otherwise changes nothing.
TrackView keepInView(TrackView view, double seconds, double length, double width);

// The ruler's step between labels: the smallest round step (0.01 s up to an
// hour, then 1, 2 and 5 times a power of ten, as far as any finite zoom
// needs) that leaves at least `minPixels` between labels.
double rulerStep(double secondsPerPixel, double minPixels);
// A label at `seconds` for that step: minutes and seconds ("1:30") for steps
// of 10 s or more, else seconds with as many decimals as the step needs
// ("12.5 s"); beyond a million seconds, six significant digits ("1e+30 s").
void rulerLabel(double seconds, double step, char* out, size_t size);

// Where the keyframes fall in a strip of `columns` columns of `columnWidth`
// pixels, starting `left` pixels from the track's left edge: per column 0
// (none), 1 (a keyframe) or 2 (a selected one, which wins). Keyframes outside
// the strip are left out. Linear in the list; `out` is resized.
void keyframeColumns(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& selected,
                     const TrackView& view, double left, int columns, int columnWidth,
                     std::vector<unsigned char>* out);
// The keyframe whose position lies nearest pixel `x`, within `reach`
// pixels; of several at one place the last in the list (drawn on top); -1
// when none.
int markerAt(const std::vector<Keyframe>& keys, const TrackView& view, double x, double reach);
