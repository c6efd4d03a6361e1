// The editor's loop: a span of the piece that playback repeats while it is
// tuned. "[" and "]" set its start and end at the playhead (snapped), and its
// edges drag on the ruler; "Loop" in the Track Window's top row, or L, turns
// it on and off. While on, editor playback that runs through its end jumps
// back to its start, the music seeked there (seekMusic, whose clock reads
// back exactly). It lasts for the session; the player's -loop is another
// thing. Main thread.
#pragma once
#include "editor/track_state.h"

// True when playback that showed `shown` and now hears `heard` ran through
// the loop's end: only from before it or from the end itself (where "]" left
// the playhead), so a seek past the end (which sets the time shown) plays on.
bool loopWraps(const TrackLoop& loop, double shown, double heard);
// The loop with a new start (end), keeping its other edge when that still
// lies after (before) it, else `length` seconds away.
TrackLoop loopWithStart(TrackLoop loop, double start, double length);
TrackLoop loopWithEnd(TrackLoop loop, double end, double length);

void setLoopStartAtPlayhead(bool freeHand);
void setLoopEndAtPlayhead(bool freeHand);
void toggleLoop();

// The main loop's clock step in editor mode: the time heard, or the loop's
// start after seeking there when playback ran through the loop's end.
// `shown` is the time the last frame ended with. Elsewhere returns `heard`.
double editorLoopAt(double shown, double heard);
