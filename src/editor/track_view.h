// The Track Window's view of time: which span of the piece its track shows,
// how seconds map to pixels, and the ruler's steps and labels.
//
// A TrackView is a plain record the window keeps between frames; every
// function here is pure, so the mapping is tested without an interface.
// Positions are in pixels from the track's left edge. The widest zoom fits
// the whole piece into the track; the narrowest shows kNarrowestSecondsPerPixel.
// fitView keeps any view within those bounds and within the piece.
#pragma once
#include <cstddef>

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

// The ruler's step between labels: the smallest of a fixed set of round
// steps that leaves at least `minPixels` between labels.
double rulerStep(double secondsPerPixel, double minPixels);
// A label at `seconds` for that step: minutes and seconds ("1:30") for steps
// of 10 s or more, else seconds with as many decimals as the step needs ("12.5 s").
void rulerLabel(double seconds, double step, char* out, size_t size);
