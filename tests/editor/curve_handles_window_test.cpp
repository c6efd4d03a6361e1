// The handles in the Track Window itself, in an interface context of its own
// without a window, pressed and dragged with made-up pointer input as a hand
// does: the value set by the pointer's way, a selection moved or scaled
// together, one undo step a drag, a click selecting, and Escape taken back
// from a focused curve.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/curve_focus.h"
#include "editor/track_state.h"
#include "editor/track_window.h"
#include "editor/undo_buttons.h"
#include "offscreen_interface.h"
#include "playback/playback_clock.h"
#include "timeline/keyframe_history.h"
#include "timeline/keyframe_selection.h"
#include "timeline/timeline.h"

namespace curve_handles_window_test {

const float kTrackWidth = 1000;
const float kTrackHeight = 420;
const double kTrackLength = 10.0;
const ImU32 kBodyBackground = IM_COL32(14, 16, 20, 255);

struct Body {
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    float height() const { return max.y - min.y; }
};

// One editor frame of the Track Window alone, then the history's observation.
Body handlesFrame(ImVec2 pointer, bool down, bool alt = false) {
    feedOffscreenInput(ImVec2(kTrackWidth, kTrackHeight), pointer, down);
    ImGui::GetIO().KeyAlt = alt;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kTrackWidth, kTrackHeight));
    drawTrackWindow();
    ImGui::Render();
    watchKeyframeEdits();
    // The body: the one rectangle in its background colour.
    Body body;
    for (const ImDrawVert& v : ImGui::FindWindowByName("Track Window")->DrawList->VtxBuffer) {
        if (v.col != kBodyBackground) continue;
        body.min = ImVec2(std::min(body.min.x, v.pos.x), std::min(body.min.y, v.pos.y));
        body.max = ImVec2(std::max(body.max.x, v.pos.x), std::max(body.max.y, v.pos.y));
    }
    return body;
}

class CurveHandles : public ::testing::Test {
protected:
    void SetUp() override {
        createOffscreenInterface();
        playbackClock.editorMode = true;
        playbackClock.playing = 0.0f;
        playbackClock.musicLength = kTrackLength;
        playbackClock.currentTime = 1.0;
        resetKeyframeHistory();
        leaveCurveFocus();
        track = TrackState();
        // Curve 3 alone, so every press meets one curve.
        for (bool& v : track.visible) v = false;
        track.visible[3] = true;
        timeLine.keyframes.clear();
        const float values[] = {0.5f, 0.2f, 0.4f, 0.6f, 0.8f, 0.5f};
        for (int k = 0; k < 6; ++k) {
            Keyframe key;
            key.time = (float)(kTrackLength * k / 5);
            for (float& v : key.values) v = 0.5f;
            key.values[3] = values[k];
            timeLine.keyframes.push_back(key);
        }
        currentKeyframe = 0;
        body = handlesFrame(away, false);
        before = timeLine.keyframes;
    }
    void TearDown() override { ImGui::DestroyContext(); }

    ImVec2 handle(int keyframe) const {
        const float x = body.min.x + (float)(timeLine.keyframes[keyframe].time / kTrackLength) * (body.max.x - body.min.x);
        return ImVec2(x, body.max.y - timeLine.keyframes[keyframe].values[3] * body.height());
    }

    // Hover, press, move up by `pixels` in steps, release.
    void drag(int keyframe, float pixels, bool alt = false) {
        const ImVec2 at = handle(keyframe);
        handlesFrame(at, false, alt);
        handlesFrame(at, true, alt);
        for (int step = 1; step <= 4; ++step) handlesFrame(ImVec2(at.x, at.y - pixels * step / 4), true, alt);
        handlesFrame(ImVec2(at.x, at.y - pixels), false, alt);
        handlesFrame(away, false);
    }

    void select(std::vector<int> keyframes) {
        selectOnly(&track.selection, timeLine.keyframes.size(), keyframes[0]);
        for (int k : keyframes) track.selection.flags[k] = 1;
        currentKeyframe = keyframes[0];
        track.selection.current = keyframes[0];
    }

    float value(int k) const { return timeLine.keyframes[k].values[3]; }

    const ImVec2 away{kTrackWidth - 5, 5};
    Body body;
    std::vector<Keyframe> before;
};

TEST_F(CurveHandles, ADragSetsThatValueByThePointersWayAsOneUndoStep) {
    ASSERT_GT(body.height(), 60) << "the body was found";
    drag(2, 30);
    EXPECT_NEAR(value(2), 0.4f + 30 / body.height(), 1e-5f);
    EXPECT_EQ(currentKeyframe, 2) << "the pressed keyframe is selected";
    for (int k = 0; k < 6; ++k) {
        for (int j = 0; j < 18; ++j) {
            if (k == 2 && j == 3) continue;
            EXPECT_EQ(timeLine.keyframes[k].values[j], before[k].values[j]) << k << " " << j;
        }
    }
    ASSERT_TRUE(undoKeyframeEdit());
    EXPECT_EQ(value(2), 0.4f) << "one step takes the whole drag back";
    EXPECT_FALSE(canUndoKeyframeEdit());
}

TEST_F(CurveHandles, ASelectionMovesTogetherEachClampedAndScalesWithAlt) {
    select({1, 2, 4});
    // Up by about 0.3, in whole pixels as the interface reads the pointer: 0.8 stops at 1.
    const float up = std::round(0.3f * body.height());
    drag(2, up);
    const float amount = up / body.height();
    EXPECT_NEAR(value(1), 0.2f + amount, 1e-5f);
    EXPECT_NEAR(value(2), 0.4f + amount, 1e-5f);
    EXPECT_NEAR(value(4), 1.0f, 1e-5f);
    EXPECT_EQ(value(3), before[3].values[3]) << "unselected";
    EXPECT_EQ(selectedCount(track.selection), 3u) << "a drag keeps the selection";
    ASSERT_TRUE(undoKeyframeEdit());

    // Alt: 0.2, 0.4 and 0.8 about their mean; the top one up by half its
    // distance from the mean scales them all by about 1.5, its handle following.
    const float mean = (0.2f + 0.4f + 0.8f) / 3;
    const float upScaled = std::round(0.5f * (0.8f - mean) * body.height());
    drag(4, upScaled, true);
    const float factor = 1 + upScaled / body.height() / (0.8f - mean);
    EXPECT_NEAR(value(1), mean - factor * (mean - 0.2f), 1e-5f);
    EXPECT_NEAR(value(2), mean - factor * (mean - 0.4f), 1e-5f);
    EXPECT_NEAR(value(4), 0.8f + upScaled / body.height(), 1e-5f);
}

TEST_F(CurveHandles, AClickOnOneOfSeveralSelectedSelectsItAlone) {
    select({1, 2, 4});
    const ImVec2 at = handle(4);
    handlesFrame(at, false);
    handlesFrame(at, true);
    handlesFrame(at, false);
    handlesFrame(away, false);
    EXPECT_EQ(currentKeyframe, 4);
    EXPECT_EQ(selectedCount(track.selection), 1u);
    EXPECT_EQ(timeLine.keyframes[4].values[3], before[4].values[3]) << "no move, no change";
    EXPECT_FALSE(canUndoKeyframeEdit());
}

TEST_F(CurveHandles, ADoubleClickOnAHandleAddsNoKeyframe) {
    // With a grid a double click on the track adds a keyframe on the nearest
    // beat: at 100 bpm 0.2 s from the keyframe at 4 s, where the handle is.
    track.tempo.bpm = 100;
    track.tempo.beatsPerBar = 4;
    const ImVec2 at = handle(2);
    handlesFrame(at, false);
    for (int click = 0; click < 2; ++click) {
        handlesFrame(at, true);
        handlesFrame(at, false);
    }
    handlesFrame(away, false);
    EXPECT_EQ(timeLine.keyframes.size(), 6u);
    // Beside the handles the same double click adds one.
    const ImVec2 beside(at.x, at.y + 30);
    handlesFrame(beside, false);
    for (int click = 0; click < 2; ++click) {
        handlesFrame(beside, true);
        handlesFrame(beside, false);
    }
    EXPECT_EQ(timeLine.keyframes.size(), 7u);
}

// Escape as the key table treats it: the Track Window's when it wants it.
bool escapeTakenByTrack() {
    if (!trackWantsEscape()) return false;
    leaveTrackView();
    return true;
}

TEST_F(CurveHandles, EscapeGoesBackFromAFocusedCurveWithoutQuitting) {
    EXPECT_FALSE(escapeTakenByTrack()) << "no curve focused: Escape is the quit";
    toggleCurveFocus(3);
    handlesFrame(away, false);
    EXPECT_TRUE(escapeTakenByTrack()) << "the Track Window has the focus";
    EXPECT_EQ(focusedCurve(), -1);
    handlesFrame(away, false);
    EXPECT_FALSE(escapeTakenByTrack());

    // In focus the handle lies on the focus axis, ten pixels in from each end.
    toggleCurveFocus(3);
    handlesFrame(away, false);
    const ImVec2 at(handle(2).x, std::floor(body.max.y - 10 - 0.4f * (body.height() - 20)));
    handlesFrame(at, false);
    handlesFrame(at, true);
    handlesFrame(ImVec2(at.x, at.y - 18), true);
    handlesFrame(ImVec2(at.x, at.y - 18), false);
    EXPECT_NEAR(value(2), 0.4f + 18 / (body.height() - 20), 1e-5f);
}

}  // namespace curve_handles_window_test
