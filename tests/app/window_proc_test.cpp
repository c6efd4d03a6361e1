// The window procedure with events made here: no window, no GL context, no
// interface context, no music stream (so seeks and toggles reach a silent,
// absent output and report nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/playback_clock.h"
#include "app/window_proc.h"
#include "timeline/keyframe_history.h"
#include "timeline/timeline.h"

namespace {

WindowEvent keyDown(int key, bool alt = false, bool repeat = false) {
    return WindowEvent{WindowEventType::KeyDown, key, repeat, alt, 0, 0, nullptr};
}

void setTimes(const std::vector<float>& times) {
    timeLine.keyframes.clear();
    for (float t : times) {
        Keyframe k = {};
        k.time = t;
        timeLine.keyframes.push_back(k);
    }
}

TEST(WindowProcedure, SelectionKeys) {
    struct Case {
        const char* name;
        int keyframes;
        int32_t start;
        std::vector<WindowEvent> events;
        int32_t selected;
    };
    const Case cases[] = {
        {"M moves up", 3, 0, {keyDown(kKeyM)}, 1},
        {"M stops at the last", 3, 1, {keyDown(kKeyM), keyDown(kKeyM), keyDown(kKeyM)}, 2},
        {"N moves down", 3, 2, {keyDown(kKeyN)}, 1},
        {"N stops at 0", 3, 1, {keyDown(kKeyN), keyDown(kKeyN)}, 0},
        {"auto-repeats fire again", 5, 0, {keyDown(kKeyM), keyDown(kKeyM, false, true), keyDown(kKeyM, false, true)}, 3},
        {"Alt+M and Alt+N do nothing", 3, 1, {keyDown(kKeyM, true), keyDown(kKeyN, true)}, 1},
        {"key-ups do nothing", 3, 1,
         {WindowEvent{WindowEventType::KeyUp, kKeyM, false, false, 0, 0, nullptr}}, 1},
        {"other keys do nothing", 3, 1, {keyDown(0), keyDown(kKeySpace, true)}, 1},
    };
    for (const Case& c : cases) {
        setTimes(std::vector<float>(c.keyframes, 0.0f));
        currentKeyframe = c.start;
        for (const WindowEvent& e : c.events) windowProcedure(e);
        EXPECT_EQ(currentKeyframe, c.selected) << c.name;
        EXPECT_FALSE(takePostedQuit()) << c.name;
    }
}

TEST(WindowProcedure, BMovesTheClockToTheSelectedKeyframe) {
    struct Case {
        int32_t selected;
        bool alt;
        double expected;
    };
    const Case cases[] = {
        {0, false, 1.5},
        {2, false, 9.25},
        {3, false, -1.0},  // no such keyframe: its time reads -1
        {2, true, 4.0},    // Alt+B: the clock is left alone
    };
    for (const Case& c : cases) {
        setTimes({1.5f, 3.0f, 9.25f});
        currentKeyframe = c.selected;
        playbackClock.currentTime = 4.0;
        windowProcedure(keyDown(kKeyB, c.alt));
        EXPECT_EQ(playbackClock.currentTime, c.expected) << c.selected << (c.alt ? " with Alt" : "");
    }
}

TEST(WindowProcedure, SpaceTogglesPlayingOnEveryKeyDown) {
    playbackClock.playing = 1.0f;
    windowProcedure(keyDown(kKeySpace));
    EXPECT_EQ(playbackClock.playing, 0.0f);
    windowProcedure(keyDown(kKeySpace, false, true));
    EXPECT_EQ(playbackClock.playing, 1.0f);
    windowProcedure(keyDown(kKeySpace, true));
    EXPECT_EQ(playbackClock.playing, 1.0f) << "Alt+Space";
}

TEST(WindowProcedure, QuitIsPostedByEscapeAndCloseRequestOnly) {
    struct Case {
        const char* name;
        WindowEvent event;
        bool quits;
    };
    const Case cases[] = {
        {"Escape", keyDown(kKeyEscape), true},
        {"Escape repeated", keyDown(kKeyEscape, false, true), true},
        {"close request", WindowEvent{WindowEventType::CloseRequest, 0, false, false, 0, 0, nullptr}, true},
        {"Alt+Escape", keyDown(kKeyEscape, true), false},
        {"Escape released", WindowEvent{WindowEventType::KeyUp, kKeyEscape, false, false, 0, 0, nullptr}, false},
        {"other event", WindowEvent{WindowEventType::Other, 0, false, false, 0, 0, nullptr}, false},
    };
    for (const Case& c : cases) {
        windowProcedure(c.event);
        EXPECT_EQ(takePostedQuit(), c.quits) << c.name;
        EXPECT_FALSE(takePostedQuit()) << c.name << ": taken once";
    }
}

// A key with Control (and Shift) held, as the window reports it.
WindowEvent ctrlKey(int key, bool shift = false, bool alt = false, bool repeat = false) {
    WindowEvent e = keyDown(key, alt, repeat);
    e.ctrl = true;
    e.shift = shift;
    return e;
}

// From a list of three keyframes, two "Add Keyframe" steps make five.
TEST(WindowProcedure, CtrlZUndoesCtrlShiftZAndCtrlYRedoInTheEditor) {
    struct Case {
        const char* name;
        bool editor;
        std::vector<WindowEvent> events;
        int keyframes;
        int32_t selected;
    };
    WindowEvent shiftZ = keyDown(kKeyZ);
    shiftZ.shift = true;
    const Case cases[] = {
        {"Ctrl+Z undoes one step", true, {ctrlKey(kKeyZ)}, 4, 0},
        {"an auto-repeat undoes again", true, {ctrlKey(kKeyZ), ctrlKey(kKeyZ, false, false, true)}, 3, 0},
        {"nothing left to undo", true, {ctrlKey(kKeyZ), ctrlKey(kKeyZ), ctrlKey(kKeyZ)}, 3, 0},
        {"Ctrl+Shift+Z redoes", true, {ctrlKey(kKeyZ), ctrlKey(kKeyZ), ctrlKey(kKeyZ, true)}, 4, 0},
        {"Ctrl+Y redoes", true, {ctrlKey(kKeyZ), ctrlKey(kKeyY)}, 5, 0},
        {"nothing with Alt", true, {ctrlKey(kKeyZ, false, true), ctrlKey(kKeyZ, true, true)}, 5, 0},
        {"Z and Shift+Z alone do nothing", true, {keyDown(kKeyZ), shiftZ, keyDown(kKeyY)}, 5, 0},
        {"the player keeps no history", false, {ctrlKey(kKeyZ)}, 5, 0},
        {"Ctrl+M still selects the next keyframe", true, {ctrlKey(kKeyM)}, 5, 1},
    };
    const bool wasEditor = playbackClock.editorMode;
    for (const Case& c : cases) {
        playbackClock.editorMode = c.editor;
        resetKeyframeHistory();
        setTimes({0.0f, 10.0f, 20.0f});
        currentKeyframe = 0;
        recordKeyframeFrame(0.0, false);
        for (int i = 0; i < 2; ++i) {
            timeLine.addKeyframe(currentKeyframe);
            recordKeyframeFrame(0.0, false);
        }
        for (const WindowEvent& e : c.events) windowProcedure(e);
        EXPECT_EQ((int)timeLine.keyframes.size(), c.keyframes) << c.name;
        EXPECT_EQ(currentKeyframe, c.selected) << c.name;
    }
    playbackClock.editorMode = wasEditor;
}

TEST(WindowProcedure, ResizeStoresTheClientRectangle) {
    struct Case {
        int width, height;
    };
    for (Case c : {Case{1920, 1080}, Case{1480, 760}, Case{0, 0}}) {
        windowProcedure(WindowEvent{WindowEventType::Resized, 0, false, false, c.width, c.height, nullptr});
        EXPECT_EQ(clientRect.left, 0);
        EXPECT_EQ(clientRect.top, 0);
        EXPECT_EQ(clientRect.right, c.width);
        EXPECT_EQ(clientRect.bottom, c.height);
    }
}

}  // namespace
