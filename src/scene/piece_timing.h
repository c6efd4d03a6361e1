// The piece's own timing beside its keyframes, as the frame is drawn with
// it: the tempo its shaders beat on ("tempo.txt") and when its overlays
// show ("overlays.txt").
//
// One global, `pieceTiming`, read by the frame renderer every frame as it
// reads the playback clock. loadPieceTiming reads both files from the
// working folder at start-up (player, editor, capture): a missing file keeps
// the shipped values (no tempo, so the shaders beat at 120 from 0 s in 4;
// the shipped overlays), and what is wrong in one is said on standard error
// (the tempo file's only with `sayTempoProblems`: the editor's Track Window
// says its own). The editor then keeps `tempo` to the tempo set in its
// Track Window. Main thread.
#pragma once
#include "timeline/overlays_file.h"
#include "timeline/tempo.h"

struct PieceTiming {
    Tempo tempo;  // bpm 0: none
    Overlays overlays;
};

extern PieceTiming pieceTiming;

void loadPieceTiming(double musicLength, bool sayTempoProblems);
