// The "Undo" and "Redo" buttons in an interface context without a window:
// greyed exactly when there is nothing to undo or redo, and a click (press in
// one frame, release in a later one) takes the step. Greyed is read from the
// draw list: a disabled button's label and frame are drawn at reduced alpha.
#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

#include "playback/playback_clock.h"
#include "offscreen_interface.h"
#include "editor/undo_buttons.h"
#include "timeline/keyframe_history.h"
#include "timeline/timeline.h"

namespace {

struct Rect {
    ImVec2 min, max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

struct Shown {
    Rect undo, redo;
    int undoAlpha = 0, redoAlpha = 0;  // the strongest alpha drawn inside each button
};

int strongestAlpha(const ImDrawData* data, const Rect& r) {
    int strongest = 0;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            bool inside = v.pos.x >= r.min.x && v.pos.x <= r.max.x && v.pos.y >= r.min.y && v.pos.y <= r.max.y;
            int alpha = (int)((v.col >> IM_COL32_A_SHIFT) & 0xFF);
            if (inside && alpha > strongest) strongest = alpha;
        }
    }
    return strongest;
}

// One editor frame: the buttons in a window, then the main loop's observation.
Shown undoFrame(ImVec2 pointer, bool down) {
    feedOffscreenInput(ImVec2(640, 480), pointer, down);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 100));
    ImGui::Begin("Buttons");
    Shown shown;
    shown.undo.min = ImGui::GetCursorScreenPos();
    drawUndoButtons();
    shown.redo = Rect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    shown.undo.max = ImVec2(shown.redo.min.x - ImGui::GetStyle().ItemSpacing.x, shown.redo.max.y);
    ImGui::End();
    ImGui::Render();
    shown.undoAlpha = strongestAlpha(ImGui::GetDrawData(), shown.undo);
    shown.redoAlpha = strongestAlpha(ImGui::GetDrawData(), shown.redo);
    watchKeyframeEdits();
    return shown;
}

const ImVec2 kAway(600, 400);

// Hover, press, release: as a user clicks.
void click(const Rect& button) {
    undoFrame(button.centre(), false);
    undoFrame(button.centre(), true);
    undoFrame(button.centre(), false);
    undoFrame(kAway, false);
}

bool greyed(int alpha) { return alpha < 200; }  // the label alone is drawn at 255 when enabled

class UndoButtons : public ::testing::Test {
protected:
    void SetUp() override {
        createOffscreenInterface();
        playbackClock.editorMode = true;
        resetKeyframeHistory();
        timeLine.keyframes.assign(2, Keyframe{});
        timeLine.keyframes[1].time = 10.0f;
        currentKeyframe = 0;
    }
    void TearDown() override { ImGui::DestroyContext(); }
};

TEST_F(UndoButtons, GreyedExactlyWhenThereIsNothingToDoAndAClickTakesTheStep) {
    struct Step {
        const char* what;
        int click;  // 0 none, 1 Undo, 2 Redo
        bool addFirst;
        size_t keyframes;
        bool undoGreyed, redoGreyed;
    };
    const Step steps[] = {
        {"nothing done yet", 0, false, 2, true, true},
        {"after an add", 0, true, 3, false, true},
        {"Undo clicked", 1, false, 2, true, false},
        {"Redo clicked", 2, false, 3, false, true},
        {"Undo clicked again", 1, false, 2, true, false},
        {"a greyed Undo does nothing", 1, false, 2, true, false},
        {"a new change drops redo", 0, true, 3, false, true},
    };
    Shown shown = undoFrame(kAway, false);
    for (const Step& s : steps) {
        if (s.addFirst) timeLine.addKeyframe(0);
        if (s.click) click(s.click == 1 ? shown.undo : shown.redo);
        undoFrame(kAway, false);  // the frame after shows the state
        shown = undoFrame(kAway, false);
        EXPECT_EQ(timeLine.keyframes.size(), s.keyframes) << s.what;
        EXPECT_EQ(greyed(shown.undoAlpha), s.undoGreyed) << s.what << ": Undo alpha " << shown.undoAlpha;
        EXPECT_EQ(greyed(shown.redoAlpha), s.redoGreyed) << s.what << ": Redo alpha " << shown.redoAlpha;
    }
}

}  // namespace
