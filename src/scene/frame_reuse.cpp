#include "scene/frame_reuse.h"

#include <algorithm>
#include <chrono>

#include "scene/draft_cloud.h"
#include "scene/frame_renderer.h"
#include "scene/kept_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames per second are counted over this many drawn passes.
const int kRateWindow = 8;

ShownFrame nothingShown() {
    ShownFrame none = {};
    none.steps = kDraftSteps;
    return none;
}

ShownFrame shown = nothingShown();
FrameReport report = {FrameDraw::Reuse, kDraftSteps, 0.0, 0.0};

// The pass under way: when it began, when its draw ended, what it drew.
struct Pass {
    bool begun;
    Clock::time_point start, drawEnd;
    FrameDraw draw;
    int steps;
};
Pass pass = {};

// The lengths of the last drawn passes, for the rate.
double drawnSeconds[kRateWindow];
int drawnCount = 0;
int drawnNext = 0;

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

int wantedSteps(const ShownFrame& last, const FrameInputs& now, const FrameRequest& request) {
    if (!now.editor) return kDraftSteps;
    switch (request.quality) {
    case FrameQuality::Full:
        return kDraftSteps;
    case FrameQuality::Draft:
        return std::min(chooseDraftSteps(last.costs, kDraftTargetSeconds), kDraftSteps / 2);
    case FrameQuality::Auto:
        break;
    }
    const bool moving = request.playing || request.dragging;
    return moving ? chooseMovingSteps(last.costs) : kDraftSteps;
}

double drawnRate(double passSeconds) {
    drawnSeconds[drawnNext] = passSeconds;
    drawnNext = (drawnNext + 1) % kRateWindow;
    drawnCount = std::min(drawnCount + 1, kRateWindow);
    double sum = 0.0;
    for (int i = 0; i < drawnCount; ++i) sum += drawnSeconds[i];
    return sum > 0.0 ? drawnCount / sum : 0.0;
}

// The pass that ends now: its length goes into the report, and a drawn
// pass's time after its draw is the rest the next share is chosen with (a
// reused pass may have rested, waiting for input, so it does not count).
void endPass(Clock::time_point now) {
    if (!pass.begun) return;
    const double length = seconds(pass.start, now);
    if (pass.draw != FrameDraw::Reuse) {
        shown.costs.restSeconds = seconds(pass.drawEnd, now);
        report = {pass.draw, pass.steps, length, drawnRate(length)};
    } else if (report.draw != FrameDraw::Reuse) {
        report = {FrameDraw::Reuse, kDraftSteps, length, report.perSecond};
    }
}

void timeDraw(const FrameChoice& choice, Clock::time_point drawStart, Clock::time_point drawEnd) {
    const double drawSeconds = seconds(drawStart, drawEnd);
    if (choice.draw == FrameDraw::Full) {
        shown.costs.fullDrawSeconds = drawSeconds;
    } else {
        shown.costs.stepSeconds = nextStepSeconds(shown.costs.stepSeconds, drawSeconds, choice.steps);
    }
}

}  // namespace

FrameChoice chooseFrameDraw(const ShownFrame& last, const FrameInputs& now, const FrameRequest& request) {
    const int steps = wantedSteps(last, now, request);
    const bool wantDraft = steps < kDraftSteps;
    // The editor's target keeps its frame; the player's back buffer only through a kept copy.
    const bool stillThere = now.editor || last.kept;
    // A draft stands in only for a draft; a full frame for anything but a draft asked for outright.
    const bool lastDraft = last.steps < kDraftSteps;
    const bool goodEnough = lastDraft ? wantDraft : !(wantDraft && request.quality == FrameQuality::Draft);
    if (last.valid && stillThere && goodEnough && sameFrameInputs(last.inputs, now))
        return {FrameDraw::Reuse, last.steps};
    return {wantDraft ? FrameDraw::Draft : FrameDraw::Full, steps};
}

FrameDraw presentFrame(float t, const FrameRequest& request) {
    const Clock::time_point start = Clock::now();
    endPass(start);
    FrameInputs now;
    readFrameInputs(t, &now);
    const FrameChoice choice = chooseFrameDraw(shown, now, request);
    pass = {true, start, start, choice.draw, choice.steps};
    if (choice.draw == FrameDraw::Reuse) {
        if (!now.editor && request.shown) putBackKeptFrame();
        return choice.draw;
    }
    if (choice.draw == FrameDraw::Draft) {
        renderDraftFrame(t, choice.steps);
    } else {
        renderFrame(t);
    }
    pass.drawEnd = Clock::now();
    timeDraw(choice, start, pass.drawEnd);
    shown.kept = !now.editor && !request.playing && keepFrame(now.width, now.height);
    shown.valid = true;
    shown.inputs = now;
    shown.steps = choice.draw == FrameDraw::Draft ? choice.steps : kDraftSteps;
    return choice.draw;
}

FrameReport lastFrameReport() { return report; }

bool draftShown() { return shown.valid && shown.steps < kDraftSteps; }

int draftShownSteps() { return draftShown() ? shown.steps : kDraftSteps; }

void forgetShownFrame() {
    shown.valid = false;
    shown.steps = kDraftSteps;
    shown.kept = false;
}
