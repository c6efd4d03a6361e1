#include "scene/frame_reuse.h"

#include <chrono>

#include "scene/frame_renderer.h"
#include "scene/kept_frame.h"

static ShownFrame shown = {};
static std::chrono::steady_clock::time_point lastStart;
static bool lastWasFull = false;

FrameDraw chooseFrameDraw(const ShownFrame& last, const FrameInputs& now, bool dragging) {
    const bool wantDraft = now.editor && dragging && last.fullSeconds > kDraftAboveSeconds;
    // The editor's target keeps its frame; the player's back buffer only through a kept copy.
    const bool stillThere = now.editor || last.kept;
    // A full frame may stand in for a draft, never the other way round.
    const bool goodEnough = !last.draft || wantDraft;
    if (last.valid && stillThere && goodEnough && sameFrameInputs(last.inputs, now)) return FrameDraw::Reuse;
    return wantDraft ? FrameDraw::Draft : FrameDraw::Full;
}

// The pass that just ended began at lastStart; when it drew the full frame, its length counts.
static void timePreviousPass() {
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (lastWasFull) shown.fullSeconds = std::chrono::duration<double>(now - lastStart).count();
    lastStart = now;
}

FrameDraw presentFrame(float t, bool dragging, bool paused) {
    timePreviousPass();
    FrameInputs now;
    readFrameInputs(t, &now);
    const FrameDraw draw = chooseFrameDraw(shown, now, dragging);
    lastWasFull = draw == FrameDraw::Full;
    if (draw == FrameDraw::Reuse) {
        if (!now.editor) putBackKeptFrame();
        return draw;
    }
    if (draw == FrameDraw::Draft) {
        renderDraftFrame(t);
    } else {
        renderFrame(t);
    }
    shown.kept = !now.editor && paused && keepFrame(now.width, now.height);
    shown.valid = true;
    shown.inputs = now;
    shown.draft = draw == FrameDraw::Draft;
    return draw;
}

bool draftShown() { return shown.valid && shown.draft; }

void forgetShownFrame() {
    shown.valid = false;
    shown.draft = false;
    shown.kept = false;
}
