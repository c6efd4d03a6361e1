// Showing the demonstration frame without drawing what has not changed.
//
// presentFrame stands where the main loop called renderFrame. It reads the
// frame's inputs (frame_inputs.h) and then, by chooseFrameDraw:
// - reuses the last frame when its inputs are the same: in the editor
//   "renderTarget" still holds it, so nothing is drawn; in the player, while
//   paused, the copy kept after drawing it is put back (kept_frame.h);
// - draws a draft (renderDraftFrame) in the editor while an interface item
//   is dragged, when the last full frame took longer than kDraftAboveSeconds;
// - otherwise draws the full frame with renderFrame.
// A draft is never reused as a final frame: the first frame after the drag
// is full. The time a full frame takes is the time from its presentFrame to
// the next one (the whole pass of the loop: interface and swap included).
// The capture draws with renderFrame itself and never comes here.
// Main thread, context current.
#pragma once
#include "scene/frame_inputs.h"

enum class FrameDraw { Full, Draft, Reuse };

// Full frames faster than this are never drafted (a GPU's usual case).
constexpr double kDraftAboveSeconds = 0.050;

// What the last presented frame was.
struct ShownFrame {
    bool valid;           // a frame has been drawn since the start (or forgetShownFrame)
    FrameInputs inputs;   // its inputs
    bool draft;           // it was a draft
    bool kept;            // player mode: its copy is kept and can be put back
    double fullSeconds;   // how long the last full frame took; 0 before one was timed
};

// The choice for a frame with `now` as inputs. `dragging`: an interface item
// is being dragged in the editor.
FrameDraw chooseFrameDraw(const ShownFrame& shown, const FrameInputs& now, bool dragging);

// Draws or reuses the frame at `t` as above; the answer says which.
// `paused`: the music stands still, so a player frame is worth keeping.
FrameDraw presentFrame(float t, bool dragging, bool paused);

// True while the last presented frame is a draft (the editor marks the preview).
bool draftShown();
// Drops the record of the last frame, so the next one is drawn in full.
void forgetShownFrame();
