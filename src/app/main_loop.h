// The main loop: one pass is one frame.
//
// Each pass drains the window events through the window procedure, gives
// the editor's interface its share of the queued input (the program's keys
// in it act then: window_proc.h), applies the keyframe values parked by the MIDI thread, builds again the shaders and
// images saved since the last pass (editor mode), reads the clock from the
// music, applies the end-of-music rule, presents the frame at that time
// (drawn, drafted or reused: frame_reuse.h, with the editor's chosen
// quality), runs the editor frame in editor mode, and swaps; then it writes
// the autosave when an edit is due (periodic_autosave.h). A pass with
// nothing new to show (the frame reused, the interface unchanged, no input)
// neither paints nor swaps, and then rests until input or the next frame
// time (frame_pacing.h) instead of spinning. A frame in which the quit was
// posted or the music ended is still drawn and presented; the loop then
// ends. In editor mode a failed editor frame ends it at once, unpresented.
// Main thread.
#pragma once
#include "playback/playback_clock.h"  // reachedEndOfMusic, the end rule the loop applies
#include "scene/frame_reuse.h"

void runMainLoop();

struct PassOutcome {
    bool ok;         // false: the editor frame failed and the loop ends
    FrameDraw draw;  // what became of the demonstration frame
    bool presented;  // something new was swapped in
};
// What the pass asks of the frame now: the editor's chosen quality (the
// player's is Full), whether the music plays, whether an interface item is
// dragged; `input`: events arrived in this pass, so the window is shown again.
FrameRequest frameRequest(bool input);
// The second half of a pass, once the clock is set: the frame, the editor
// frame, the swap, or, with `restWhenIdle`, the rest when nothing was new.
// The benchmarks run it as the loop does.
PassOutcome showFrame(const FrameRequest& request, bool restWhenIdle);
