// The main loop: one pass is one frame, with no pacing but the buffer swap.
//
// Each pass drains the window events through the window procedure, applies
// the keyframe values parked by the MIDI thread, builds again the shaders and
// images saved since the last pass (editor mode), reads the clock from the
// music, applies the end-of-music rule, presents the frame at that time
// (drawn, drafted or reused: frame_reuse.h), runs
// the editor frame in editor mode, and swaps. A frame in which the quit was
// posted or the music ended is still drawn and presented; the loop then
// ends. In editor mode a failed editor frame ends it at once, unpresented.
// Main thread.
#pragma once
#include "app/playback_clock.h"  // reachedEndOfMusic, the end rule the loop applies

void runMainLoop();
