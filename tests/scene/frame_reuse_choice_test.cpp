// When a frame is drawn in full, drafted or shown again: chooseFrameDraw over
// a table of what was shown last and what the next frame is made of.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/frame_reuse.h"

namespace {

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

FrameInputs playerInputs() {
    FrameInputs in = editorInputs();
    in.editor = false;
    return in;
}

using Change = void (*)(FrameInputs*);
void unchanged(FrameInputs*) {}
void later(FrameInputs* in) { in->t = 12.516666f; in->clock = 12.516666; }
void clockOnly(FrameInputs* in) { in->clock = 12.500000001; }  // the credits read it in 64 bits
void oneValue(FrameInputs* in) { in->values[14] = 0.51f; }
void resized(FrameInputs* in) { in->height = 700; }
void reloaded(FrameInputs* in) { in->resources = 4; }

struct Case {
    const char* rule;
    FrameInputs (*last)();
    bool valid, lastDraft, kept;
    double fullSeconds;
    Change change;
    bool dragging;
    FrameDraw expected;
};

const Case kCases[] = {
    {"the first frame is drawn", editorInputs, false, false, false, 0.0, unchanged, false, FrameDraw::Full},
    {"editor, nothing changed: the target still holds it", editorInputs, true, false, false, 1.5, unchanged, false,
     FrameDraw::Reuse},
    {"editor, the time moved", editorInputs, true, false, false, 1.5, later, false, FrameDraw::Full},
    {"editor, only the 64-bit clock moved", editorInputs, true, false, false, 1.5, clockOnly, false, FrameDraw::Full},
    {"editor, one value edited", editorInputs, true, false, false, 1.5, oneValue, false, FrameDraw::Full},
    {"editor, window resized", editorInputs, true, false, false, 1.5, resized, false, FrameDraw::Full},
    {"editor, a shader or texture replaced", editorInputs, true, false, false, 1.5, reloaded, false, FrameDraw::Full},
    {"player paused with its frame kept", playerInputs, true, false, true, 1.5, unchanged, false, FrameDraw::Reuse},
    {"player with no copy kept (playing)", playerInputs, true, false, false, 1.5, unchanged, false, FrameDraw::Full},
    {"player kept, but a value changed", playerInputs, true, false, true, 1.5, oneValue, false, FrameDraw::Full},
    {"player never drafts", playerInputs, true, false, false, 1.5, later, true, FrameDraw::Full},
    {"dragging with slow full frames drafts", editorInputs, true, false, false, 1.5, oneValue, true, FrameDraw::Draft},
    {"dragging with fast full frames stays full", editorInputs, true, false, false, 0.02, oneValue, true,
     FrameDraw::Full},
    {"dragging at exactly 50 ms stays full", editorInputs, true, false, false, kDraftAboveSeconds, oneValue, true,
     FrameDraw::Full},
    {"dragging before any full frame was timed stays full", editorInputs, true, false, false, 0.0, oneValue, true,
     FrameDraw::Full},
    {"held still while dragging: the draft stays", editorInputs, true, true, false, 1.5, unchanged, true,
     FrameDraw::Reuse},
    {"dragging over an unchanged full frame keeps it", editorInputs, true, false, false, 1.5, unchanged, true,
     FrameDraw::Reuse},
    {"released: the draft is replaced by the full frame", editorInputs, true, true, false, 1.5, unchanged, false,
     FrameDraw::Full},
    {"released after a moving drag", editorInputs, true, true, false, 1.5, later, false, FrameDraw::Full},
};

const char* nameOf(FrameDraw d) { return d == FrameDraw::Full ? "Full" : d == FrameDraw::Draft ? "Draft" : "Reuse"; }

TEST(ChooseFrameDraw, Rules) {
    for (const Case& c : kCases) {
        ShownFrame shown = {};
        shown.valid = c.valid;
        shown.inputs = c.last();
        shown.draft = c.lastDraft;
        shown.kept = c.kept;
        shown.fullSeconds = c.fullSeconds;
        FrameInputs now = c.last();
        c.change(&now);
        EXPECT_STREQ(nameOf(chooseFrameDraw(shown, now, c.dragging)), nameOf(c.expected)) << c.rule;
    }
}

// A script may hold a NaN; a paused frame with one is still the same frame.
TEST(SameFrameInputs, ComparesBitsSoNaNMatchesItself) {
    FrameInputs a = editorInputs();
    a.values[7] = std::nanf("");
    FrameInputs b = a;
    EXPECT_TRUE(sameFrameInputs(a, b));
    b.values[7] = 0.5f;
    EXPECT_FALSE(sameFrameInputs(a, b));
}

}  // namespace
