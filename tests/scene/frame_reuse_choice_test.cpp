// When a frame is drawn in full, drafted or shown again: chooseFrameDraw over
// a table of what was shown last, what the next frame is made of, and what
// the main loop asks (quality, playing, dragging).
#include <gtest/gtest.h>

#include <cmath>

#include "scene/draft_cloud.h"
#include "scene/frame_reuse.h"

namespace {

// The baseline every case starts from: t and the 64-bit clock agree at 12.5, all 18 values are
// 0.5, the window is 1480 x 760 in editor mode, and the resource count is 3. Each case records
// this as the shown frame and also builds the next frame from it, so only its Change separates the
// two.
FrameInputs editorInputs() {
    FrameInputs in = {};
    in.t = 12.5f;
    in.clock = 12.5;
    for (int i = 0; i < 18; ++i) in.values[i] = 0.5f;
    in.width = 1480;
    in.height = 760;
    in.editor = true;
    in.resources = 3;
    return in;
}

// Built from the editor baseline, so player and editor rows differ in the mode alone.
FrameInputs playerInputs() {
    FrameInputs in = editorInputs();
    in.editor = false;
    return in;
}

using Change = void (*)(FrameInputs*);
void unchanged(FrameInputs*) {}
// About one sixtieth of a second later on both clocks (12.516666 - 12.5 = 0.016666).
void later(FrameInputs* in) { in->t = 12.516666f; in->clock = 12.516666; }
// 12.500000001 rounds to 12.5 as a float, so t stays equal and only the double clock differs; the
// table still expects a full draw.
void clockOnly(FrameInputs* in) { in->clock = 12.500000001; }  // the credits read it in 64 bits
// Value 14 goes from 0.5 to 0.51, the smallest edit among these changes.
void oneValue(FrameInputs* in) { in->values[14] = 0.51f; }
// Height 760 becomes 700 while the width stays.
void resized(FrameInputs* in) { in->height = 700; }
// The resource count goes from 3 to 4.
void reloaded(FrameInputs* in) { in->resources = 4; }
void retimed(FrameInputs* in) { in->bpm = 96.0; }  // the tempo set in the Track Window: the shaders' beat

// What was timed: a software renderer's full frame (1.25 s to draw, 15 ms
// besides: a draft aims at 6 % of the full draw, 75 ms, which leaves 60 ms
// for points: 3 64ths of 19.5 ms each), a GPU's, and nothing yet.
const DraftCosts kSlow = {1.25, 0.0, 0.015};
// A full draw of 4 ms: under Auto the table keeps these full, and under Draft they give half the
// cloud.
const DraftCosts kFast = {0.004, 0.0, 0.010};
// All zero, as before any frame was timed: Auto stays full and Draft falls back to half the cloud.
const DraftCosts kUntimed = {0.0, 0.0, 0.0};

// A shown frame with lastSteps equal to F was full; a smaller count, such as the 4 in several
// rows, marks a draft on screen.
const int F = kDraftSteps;  // a full frame's "share"
const FrameQuality Auto = FrameQuality::Auto, Full = FrameQuality::Full, Draft = FrameQuality::Draft;

// One row of the table. `last` builds both the recorded inputs and the base for the next frame.
// `valid`, `lastSteps`, `kept` and `costs` describe what is on screen. `quality`, `playing` and
// `dragging` form the request.
struct Case {
    const char* rule;
    FrameInputs (*last)();
    bool valid;
    int lastSteps;
    bool kept;
    DraftCosts costs;
    Change change;
    FrameQuality quality;
    bool playing, dragging;
    FrameDraw expected;
    // Checked only when the expected draw is not Full. For Reuse rows it equals lastSteps, the
    // share already on screen.
    int expectedSteps;  // for a draft
};

// Each row is checked on its own, from a fresh ShownFrame, so the order of rows carries no state.
const Case kCases[] = {
    {"the first frame is drawn", editorInputs, false, F, false, kSlow, unchanged, Auto, false, false, FrameDraw::Full, F},
    {"editor, nothing changed: the target still holds it", editorInputs, true, F, false, kSlow, unchanged, Auto, false,
     false, FrameDraw::Reuse, F},
    {"editor, the time moved", editorInputs, true, F, false, kSlow, later, Auto, false, false, FrameDraw::Full, F},
    {"editor, only the 64-bit clock moved", editorInputs, true, F, false, kSlow, clockOnly, Auto, false, false,
     FrameDraw::Full, F},
    {"editor, one value edited", editorInputs, true, F, false, kSlow, oneValue, Auto, false, false, FrameDraw::Full, F},
    {"editor, window resized", editorInputs, true, F, false, kSlow, resized, Auto, false, false, FrameDraw::Full, F},
    {"editor, a shader or texture replaced", editorInputs, true, F, false, kSlow, reloaded, Auto, false, false,
     FrameDraw::Full, F},
    {"editor, the tempo changed", editorInputs, true, F, false, kSlow, retimed, Auto, false, false, FrameDraw::Full, F},
    {"player paused with its frame kept", playerInputs, true, F, true, kSlow, unchanged, Full, false, false,
     FrameDraw::Reuse, F},
    {"player with no copy kept (playing)", playerInputs, true, F, false, kSlow, unchanged, Full, true, false,
     FrameDraw::Full, F},
    {"player kept, but a value changed", playerInputs, true, F, true, kSlow, oneValue, Full, false, false,
     FrameDraw::Full, F},
    {"player never drafts, whatever it is asked", playerInputs, true, F, false, kSlow, later, Draft, true, true,
     FrameDraw::Full, F},
    {"Auto, playing with slow full frames drafts the share that fits", editorInputs, true, F, false, kSlow, later, Auto,
     true, false, FrameDraw::Draft, 3},
    {"Auto, playing with fast full frames stays full", editorInputs, true, F, false, kFast, later, Auto, true, false,
     FrameDraw::Full, F},
    {"Auto, playing before any frame was timed stays full", editorInputs, true, F, false, kUntimed, later, Auto, true,
     false, FrameDraw::Full, F},
    {"Auto, paused with slow full frames stays full", editorInputs, true, F, false, kSlow, oneValue, Auto, false, false,
     FrameDraw::Full, F},
    {"Auto, dragging with slow full frames drafts", editorInputs, true, F, false, kSlow, oneValue, Auto, false, true,
     FrameDraw::Draft, 3},
    {"Auto, dragging with fast full frames stays full", editorInputs, true, F, false, kFast, oneValue, Auto, false,
     true, FrameDraw::Full, F},
    {"Auto, held still while dragging: the draft stays", editorInputs, true, 4, false, kSlow, unchanged, Auto, false,
     true, FrameDraw::Reuse, 4},
    {"Auto, dragging over an unchanged full frame keeps it", editorInputs, true, F, false, kSlow, unchanged, Auto,
     false, true, FrameDraw::Reuse, F},
    {"Auto, released: the draft is replaced by the full frame", editorInputs, true, 4, false, kSlow, unchanged, Auto,
     false, false, FrameDraw::Full, F},
    {"Auto, paused after playing drafts: the full frame", editorInputs, true, 4, false, kSlow, unchanged, Auto, false,
     false, FrameDraw::Full, F},
    {"Full, playing with slow full frames", editorInputs, true, F, false, kSlow, later, Full, true, false,
     FrameDraw::Full, F},
    {"Full, dragging with slow full frames", editorInputs, true, F, false, kSlow, oneValue, Full, false, true,
     FrameDraw::Full, F},
    {"switched to Full while paused over a draft", editorInputs, true, 4, false, kSlow, unchanged, Full, false, false,
     FrameDraw::Full, F},
    {"Draft, paused: a draft even with nothing moving", editorInputs, true, F, false, kSlow, oneValue, Draft, false,
     false, FrameDraw::Draft, 4},
    {"Draft, switched to over an unchanged full frame: the draft is drawn", editorInputs, true, F, false, kSlow,
     unchanged, Draft, false, false, FrameDraw::Draft, 4},
    {"Draft, nothing changed over a draft", editorInputs, true, 4, false, kSlow, unchanged, Draft, false, false,
     FrameDraw::Reuse, 4},
    {"Draft with fast full frames: at most half the cloud", editorInputs, true, F, false, kFast, oneValue, Draft, false,
     false, FrameDraw::Draft, F / 2},
    {"Draft before any frame was timed: half the cloud", editorInputs, true, F, false, kUntimed, oneValue, Draft, false,
     false, FrameDraw::Draft, F / 2},
};

// Compared as strings so that a failure prints a readable name; any value other than Full or Draft
// prints as Reuse.
const char* nameOf(FrameDraw d) { return d == FrameDraw::Full ? "Full" : d == FrameDraw::Draft ? "Draft" : "Reuse"; }

// Per row: the shown frame gets the row's state, the next frame is the same inputs passed through
// the row's Change, and chooseFrameDraw decides between them.
TEST(ChooseFrameDraw, Rules) {
    for (const Case& c : kCases) {
        ShownFrame shown = {};
        shown.valid = c.valid;
        shown.inputs = c.last();
        shown.steps = c.lastSteps;
        shown.kept = c.kept;
        shown.costs = c.costs;
        FrameInputs now = c.last();
        c.change(&now);
        const FrameChoice choice = chooseFrameDraw(shown, now, FrameRequest{c.quality, c.playing, c.dragging});
        EXPECT_STREQ(nameOf(choice.draw), nameOf(c.expected)) << c.rule;
        // A full draw's step count is not checked; only drafts and reuses must report the row's
        // share.
        if (choice.draw != FrameDraw::Full) {
            EXPECT_EQ(choice.steps, c.expectedSteps) << c.rule;
        }
    }
}

// A script may hold a NaN; a paused frame with one is still the same frame.
TEST(SameFrameInputs, ComparesBitsSoNaNMatchesItself) {
    FrameInputs a = editorInputs();
    // NaN compares unequal to itself with ==, so a comparison by value would call this frame
    // changed.
    a.values[7] = std::nanf("");
    // The copy carries the same NaN bits, so the two frames must compare as the same.
    FrameInputs b = a;
    EXPECT_TRUE(sameFrameInputs(a, b));
    // Replacing the NaN with 0.5 shows that value 7 still takes part in the comparison.
    b.values[7] = 0.5f;
    EXPECT_FALSE(sameFrameInputs(a, b));
}

}  // namespace
