// Drawing of the Track Window's parts into its draw list: ruler, waveform,
// curves, keyframe lines, playhead, value dots. Pure drawing from the view
// and the data; the window's interaction lives in track_window.cpp.
// Main thread, inside the Track Window.
#pragma once
#include <imgui.h>

#include "editor/music_envelope.h"
#include "editor/track_view.h"

struct TrackArea {
    ImVec2 min, max;  // screen rectangle
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// The colour of curve `index` (0..17), the same in the legend.
ImU32 curveColour(int index, float alpha = 1.0f);

void paintRuler(ImDrawList* draw, const TrackArea& ruler, const TrackView& view);
void paintBodyBackground(ImDrawList* draw, const TrackArea& body);
void paintWaveform(ImDrawList* draw, const TrackArea& body, const TrackView& view, const MusicEnvelope& envelope);
// The curves shown in `visible`, sampled at every pixel column.
void paintCurves(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]);
// The selected keyframe's values as dots at its time.
void paintSelectedValues(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]);
// A thin line per keyframe through the body, brighter for the selected one.
void paintKeyframeLines(ImDrawList* draw, const TrackArea& body, const TrackView& view);
void paintPlayhead(ImDrawList* draw, float top, float bottom, const TrackArea& body, const TrackView& view,
                   double seconds);
// The height of a value in the body (1 at the top).
float valueY(const TrackArea& body, float value);
