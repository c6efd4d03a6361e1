// What the Track Window keeps between frames, shared by the window, its keys
// (the window procedure) and the editor's loop (the main loop).
//
// One instance, `track`, made at process start; the Track Window's first
// frame reads the tempo into it. Main thread only.
#pragma once
#include <string>
#include <vector>

#include "editor/track_view.h"
#include "timeline/keyframe.h"
#include "timeline/keyframe_selection.h"
#include "timeline/tap_tempo.h"
#include "timeline/tempo.h"

// The loop: a span of the piece that editor playback repeats while `on`.
// Unset until "[" or "]" (or a drag of its edges) gives it a place.
struct TrackLoop {
    double start = 0, end = 0;
    bool set = false;
    bool on = false;
};

struct TrackState {
    TrackView view{0, 0};
    bool follow = true;
    bool visible[kValueCount];
    Tempo tempo;           // no tempo until "tempo.txt" or the fields give one
    bool snap = true;
    bool snapToBeats = false;  // "Snap to: beats": the detected beats instead of the tempo's grid
    TapTempo taps;
    KeyframeSelection selection;
    TrackLoop loop;
    std::vector<Keyframe> clip;  // the last copy, times relative to its first
    std::string clipText;        // and the text it put on the clipboard
    size_t clipHash = 0;         // (its hash, as ClipboardOffer has one)
    // When the system clipboard refused the last copy: what it held then (a
    // paste while it still holds that takes the copy kept here).
    bool clipHereOnly = false;
    size_t foreignLength = 0, foreignHash = 0;
    std::string message;         // said in the top row until messageUntil
    double messageUntil = 0;
    TrackState() {
        for (bool& v : visible) v = true;
    }
};

extern TrackState track;

// A message in the Track Window's top row for a few seconds (a refused paste,
// a tempo that could not be taken); also on standard error when `alsoLog`.
void sayInTrack(const std::string& message, bool alsoLog = false);
