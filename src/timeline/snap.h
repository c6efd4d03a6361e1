// The divisions a time snaps to: a regular grid (the tempo's, at the track's
// zoom) or, when `times` is given, any sorted list of times (a beat map).
//
// snapNearest, snapAtOrBelow and snapAtOrAbove find a division and return
// the time a keyframe placed there keeps through a save (saved_time.h), so a
// snapped keyframe stays on its division after the script file's rounding.
// A time whose saved division lies at or below (above) it counts, so a
// keyframe read back from a file sits on its division; with none on that
// side the bounding ones return -infinity / +infinity. Pure; the list stays
// the caller's.
#pragma once
#include <vector>

#include "timeline/tempo.h"

struct SnapDivisions {
    GridStep grid;
    const std::vector<double>* times = nullptr;  // sorted; replaces the grid when set
};

// False when there is nothing to snap to (no tempo, an empty list).
bool hasDivisions(const SnapDivisions& divisions);
double snapNearest(const SnapDivisions& divisions, double seconds);
double snapAtOrBelow(const SnapDivisions& divisions, double seconds);
double snapAtOrAbove(const SnapDivisions& divisions, double seconds);
