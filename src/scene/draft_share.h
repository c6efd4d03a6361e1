// How much of the cloud a draft draws: the share chosen each frame so that
// the whole pass of the main loop takes about its target (below).
//
// A pass is the drawing of the demonstration (the cloud and its overlays,
// which in the editor ends once the picture is in "renderTarget", so the
// draw is finished when the call returns) plus the rest: events, the interface, the
// swap. The draw of a share costs its fixed part plus a part per point; the
// cost per 64th measured at the last share includes its share of the fixed
// part, so the next choice from it lands where that share's pass would meet
// the target (and converges there). Before any draft the whole cloud's draw
// stands in. Pure arithmetic; the records belong to the caller (frame_reuse).
#pragma once

// Full frames slower than this are drafted while moving: ten frames a second.
constexpr double kDraftTargetSeconds = 0.100;
// A draft's pass aims at this fraction of a full frame's draw, when that is
// less than kDraftTargetSeconds: drafts stay about sixteen times as fast as
// full frames however fast those are, so that playback runs smoothly
// wherever drafting is worth it at all (and a pass's length stays under a
// tenth of a full frame's with room for a busy moment).
constexpr double kDraftFullFraction = 0.06;

struct DraftCosts {
    double fullDrawSeconds;  // the last whole cloud's draw; 0 before one was timed
    double stepSeconds;      // the last draft's draw per 64th of the cloud; 0 before one
    double restSeconds;      // the rest of the last pass
};

// 64ths of the cloud (1 .. kDraftSteps) for a pass of about `targetSeconds`:
// kDraftSteps (the whole cloud) when a full pass fits in the target or
// nothing has been timed yet, 1 when even the rest alone does not fit.
int chooseDraftSteps(const DraftCosts& costs, double targetSeconds);

// The draw per 64th to choose from after a draft of `steps` took
// `drawSeconds`: the mean of that measure and the `previous` one (0: none),
// so that one slow frame on a busy machine moves the share only half way.
double nextStepSeconds(double previous, double drawSeconds, int steps);

// The share for a frame while the music plays or an item is dragged: the
// whole cloud when a full pass fits in kDraftTargetSeconds (or nothing has
// been timed), else the share whose pass takes about kDraftFullFraction of
// the full draw, or kDraftTargetSeconds when that is less.
int chooseMovingSteps(const DraftCosts& costs);
