/*
 * Chooses what placed times snap to: nothing with Snap off, detected beats when beatSnapDivisions
 * gives them, else the tempo's grid at the current zoom; snapTrackTime rounds onto these.
 */
#include "editor/track_snap.h"

#include "editor/track_detection.h"
#include "editor/track_state.h"

bool trackSnapDivisions(SnapDivisions* divisions) {
    if (!track.snap) return false;
    if (beatSnapDivisions(divisions)) return true;
    if (!hasTempo(track.tempo)) return false;
    divisions->grid = gridStep(track.tempo, track.view.secondsPerPixel, kGridPixels);
    divisions->times = nullptr;
    return hasDivisions(*divisions);
}

double snapTrackTime(double seconds, bool freeHand) {
    SnapDivisions divisions;
    if (freeHand || !trackSnapDivisions(&divisions)) return seconds;
    return snapNearest(divisions, seconds);
}
