// The detected tempo and beats in the Track Window.
//
// The detection (music_tempo.h) starts with the Track Window's first frame
// and runs on its own thread; until it is ready these parts say so or stay
// out of the way. Beside the tempo fields: the proposal (tempo and first
// beat) with "Use", which takes it as the fields' changes are taken
// (takeTrackTempo: checked, saved to "tempo.txt", in effect once saved;
// nothing is written without that click), and a note when
// "tempo.txt" disagrees with it (detected_tempo.h). In the top row, "Snap to:
// grid | beats": with "beats", snapping lands on the detected beats and on
// even steps between each two, as fine as the zoom allows. On the track:
// each detected beat as a faint tick, shown or hidden by the legend's
// "detected beats". Each part is one call from the Track Window. Main
// thread, inside the Track Window.
#pragma once
#include <imgui.h>

#include "editor/track_paint.h"
#include "editor/track_view.h"
#include "timeline/snap.h"

void drawSnapSource();
// Ends the detection's worker (see stopTrackWorkers).
void stopTempoDetection();
void drawDetectedTempo();
// The legend's entry: its width, and its check box.
float detectedBeatsToggleWidth();
void drawDetectedBeatsToggle();
void paintDetectedBeats(ImDrawList* draw, const TrackArea& body, const TrackView& view);

// With "Snap to: beats" and the beats found: the divisions to snap to at the
// track's zoom (kept until the zoom asks for other steps). False otherwise.
bool beatSnapDivisions(SnapDivisions* divisions);
