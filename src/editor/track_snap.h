// Snapping in the Track Window: where a drag, a double click, a ruler click,
// a paste or a loop edge lands.
//
// trackSnapDivisions gives the divisions snapping uses now, with "Snap" on:
// with "Snap to: beats", the detected beats and the steps between them
// (track_detection.h); else, with a tempo, the grid's finest division at
// least kGridPixels wide at the track's zoom (the grid lines drawn). Holding Shift while
// placing places freely. Main thread, between or inside interface frames.
#pragma once
#include "timeline/snap.h"

// Grid lines, and so snapping divisions, stay at least this far apart.
constexpr double kGridPixels = 12.0;

// False when nothing snaps now (no tempo, "Snap" off).
bool trackSnapDivisions(SnapDivisions* divisions);
// `seconds` on the nearest division (at the time a save keeps for it, see
// snap.h), or as it is when nothing snaps or `freeHand` (Shift held).
double snapTrackTime(double seconds, bool freeHand);
