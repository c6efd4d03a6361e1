// Showing the demonstration frame without drawing what has not changed, and
// drafting it where full frames are too slow.
//
// presentFrame stands where the main loop called renderFrame. It reads the
// frame's inputs (frame_inputs.h) and then, by chooseFrameDraw:
// - reuses the last frame when its inputs are the same: in the editor
//   "renderTarget" still holds it, so nothing is drawn; in the player, while
//   paused, the copy kept after drawing it is put back (kept_frame.h) when
//   the back buffer is to be shown;
// - draws a draft (renderDraftFrame) in the editor with the share chosen
//   by draft_share.h: with quality Auto while the music plays or an
//   interface item is dragged, when a full pass would take longer than
//   kDraftTargetSeconds (chooseMovingSteps); with quality Draft always, at
//   most half the cloud, aiming at kDraftTargetSeconds;
// - otherwise draws the full frame with renderFrame.
// A draft is never reused as a final frame: the first frame after the drag,
// the pause or the switch to Full is full. The draw is timed on its own (in
// the editor it ends once the picture is in "renderTarget", so it has
// finished when the call returns) and the rest of the pass from the end of the draw
// to the next presentFrame. The capture draws with renderFrame itself and
// never comes here. Main thread, context current.
#pragma once
#include "scene/draft_share.h"
#include "scene/frame_inputs.h"

enum class FrameDraw { Full, Draft, Reuse };

// The editor's choice between speed and the exact look.
enum class FrameQuality { Auto, Full, Draft };

// What the main loop asks of a frame besides its inputs.
struct FrameRequest {
    FrameQuality quality;  // the player always asks Full
    bool playing;          // the music runs (a paused player frame is worth keeping)
    bool dragging;         // an interface item is being dragged in the editor
    bool shown = true;     // the back buffer will be presented (the player puts its kept frame back)
};

// What the last presented frame was.
struct ShownFrame {
    bool valid;           // a frame has been drawn since the start (or forgetShownFrame)
    FrameInputs inputs;   // its inputs
    int steps;            // 64ths of the cloud it drew: kDraftSteps when full
    bool kept;            // player mode: its copy is kept and can be put back
    DraftCosts costs;     // what the draws and the passes around them took
};

struct FrameChoice {
    FrameDraw draw;
    int steps;  // for a draft: 64ths of the cloud (1 .. kDraftSteps - 1)
};

// The choice for a frame with `now` as inputs.
FrameChoice chooseFrameDraw(const ShownFrame& shown, const FrameInputs& now, const FrameRequest& request);

// Draws or reuses the frame at `t` as above; the answer says which.
FrameDraw presentFrame(float t, const FrameRequest& request);

// The last frame presented, for the preview's mark and the editor's readout.
struct FrameReport {
    FrameDraw draw;
    int steps;         // a draft's share in 64ths; kDraftSteps otherwise
    double seconds;    // its pass, from its presentFrame to the next; 0 before one ended
    double perSecond;  // frames drawn per second over the last ones drawn; 0 before two
};
// The report of the last pass that ended. It changes only when a pass drew
// the frame, or at the first reused pass after drawn ones, so that a
// readout showing it settles while nothing is drawn.
FrameReport lastFrameReport();

// True while the last presented frame is a draft (the editor marks the preview).
bool draftShown();
// 64ths of the cloud in the draft shown (kDraftSteps when none).
int draftShownSteps();
// Drops the record of the last frame, so the next one is drawn in full.
void forgetShownFrame();
