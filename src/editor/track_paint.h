// Drawing of the Track Window's parts into its draw list: ruler, grid,
// waveform, curves, keyframe lines and markers, playhead, value dots, the
// loop band and the selection box. Pure drawing from the view and the data;
// the window's interaction lives in track_window.cpp and track_markers.cpp.
//
// Every part draws a bounded number of vertices whatever the span, the zoom
// and the number of keyframes, so a window stays below the renderer
// binding's 65,536 vertices (16-bit indices): labels at least their own width
// apart and ticks at least kTickPixels, grid lines at least kGridPixels,
// curves and waveform sampled per pixel column (every few columns on wide
// tracks), keyframes drawn once per column (keyframeColumns).
// Main thread, inside the Track Window.
#pragma once
#include <imgui.h>

#include <vector>

#include "analysis/music_envelope.h"
#include "editor/track_state.h"
#include "editor/track_view.h"
#include "timeline/tempo.h"

struct TrackArea {
    ImVec2 min, max;  // screen rectangle
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// Ticks on the ruler stand at least this far apart.
constexpr double kTickPixels = 40.0;
constexpr float kMarkerHalfWidth = 5.0f;

// The colour of curve `index` (0..17), the same in the legend.
ImU32 curveColour(int index, float alpha = 1.0f);

// Bars and beats with a tempo, else seconds.
void paintRuler(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const Tempo& tempo);
void paintBodyBackground(ImDrawList* draw, const TrackArea& body);
// The tempo's grid: the finest division at least kGridPixels apart, beats and
// bars drawn stronger. Nothing without a tempo.
void paintGrid(ImDrawList* draw, const TrackArea& body, const TrackView& view, const Tempo& tempo);
void paintWaveform(ImDrawList* draw, const TrackArea& body, const TrackView& view, const MusicEnvelope& envelope);
// The curves shown in `visible`, sampled at every pixel column.
void paintCurves(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]);
// The selected keyframe's values as dots at its time.
void paintSelectedValues(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]);

// The pixel columns the keyframes are drawn in: the track's width and a
// marker's half width each side, one column a pixel up to 2,000 pixels.
struct KeyframeStrip {
    int columnWidth = 1;
    std::vector<unsigned char> kinds;  // see keyframeColumns
    double left = 0;                   // pixels from the track's left edge
};
void findKeyframeColumns(const TrackView& view, float width, const std::vector<unsigned char>& selected,
                         KeyframeStrip* strip);
// A thin line per occupied column through the body, brighter for the selected.
void paintKeyframeLines(ImDrawList* draw, const TrackArea& body, const KeyframeStrip& strip);
// A marker per occupied column in the lane: idle or selected colour.
void paintMarkers(ImDrawList* draw, const TrackArea& lane, const KeyframeStrip& strip);
// One marker at `x` (screen) in `colour`: the hovered, pressed or shadow one.
void paintMarker(ImDrawList* draw, const TrackArea& lane, float x, ImU32 colour);

void paintPlayhead(ImDrawList* draw, float top, float bottom, const TrackArea& body, const TrackView& view,
                   double seconds);
// The loop's span on the ruler, brighter while it is on.
void paintLoopBand(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const TrackLoop& loop);
// A box selection's span between two screen columns, over `area`.
void paintBox(ImDrawList* draw, const TrackArea& area, float x0, float x1);
// The height of a value in the body (1 at the top).
float valueY(const TrackArea& body, float value);

// The idle and selected marker colours (the selected one is the editor's own accent).
extern const ImU32 kMarkerColour, kSelectedMarkerColour;
