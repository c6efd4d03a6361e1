// The credits' spans on the Track Window's ruler: where in the piece
// "code.png" and "music.png" show (the piece's overlays, piece_timing.h),
// each as a thin band along the ruler's foot from its start for its 5 s,
// code.png's above music.png's, so that overlapping credits both show. The
// ruler's tooltip names the credits shown at the pointer's time.
// Main thread, inside the Track Window.
#pragma once
#include <string>

#include "editor/track_paint.h"
#include "editor/track_view.h"
#include "timeline/overlays_file.h"

// Each band's height in pixels.
constexpr float kCreditBandHeight = 3.0f;

void paintCreditSpans(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const Overlays& overlays);
// "code.png", "code.png and music.png", or "" at a time no credit shows.
std::string creditsShownAt(const Overlays& overlays, double seconds);
