// The Track Window's marker lane: a marker per keyframe, selected ones in the
// accent colour, and the pointer's work on them.
//
// The lane is one interface item, whatever the number of keyframes; the
// pointer is hit-tested here (markerAt), so 100,000 keyframes cost one item
// and a pass over the list. A press on a marker: alone, selects it (or, on a
// selected one, keeps the selection for a drag and selects it alone when
// released unmoved); with Ctrl, adds or takes it out; with Shift, selects the
// range from the last clicked. A drag moves the whole selection (snapped
// unless Shift is held), one undo step from press to release; a shadow shows
// where the pointer asks for. A press beside the markers starts a box
// selection, as on the track. Main thread, inside the Track Window.
#pragma once
#include "editor/track_paint.h"

// `strip`: where the keyframes fall this frame (findKeyframeColumns).
void drawMarkerLane(ImDrawList* draw, const TrackArea& lane, const KeyframeStrip& strip);

// A box selection from the lane or the track: started by a press beside the
// markers, drawn while dragged, applied on release (Ctrl adds to the
// selection). `area` is the item's rectangle; the box spans `paintOver`.
void trackBoxSelection(ImDrawList* draw, const TrackArea& area, const TrackArea& paintOver);
