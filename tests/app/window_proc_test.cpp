// The window procedure with events made here: no window, no GL context, no
// interface context, no music stream (so seeks and toggles reach a silent,
// absent output and report nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "playback/playback_clock.h"
#include "app/program_keys.h"
#include "app/window_proc.h"
#include "editor/track_state.h"
#include "offscreen_interface.h"
#include "timeline/keyframe_history.h"
#include "timeline/timeline.h"

namespace {

// The fields follow WindowEvent's aggregate order: type, key, repeat, alt, then the two sizes a
// Resized event uses, then a null pointer. Members not listed, ctrl and shift among them, are
// value-initialized to false.
WindowEvent keyDown(int key, bool alt = false, bool repeat = false) {
    return WindowEvent{WindowEventType::KeyDown, key, repeat, alt, 0, 0, nullptr};
}

// These tests share the globals timeLine, currentKeyframe, playbackClock, track and clientRect, so
// each case resets what it reads first. setTimes replaces every keyframe with a zeroed one at the
// given time.
void setTimes(const std::vector<float>& times) {
    timeLine.keyframes.clear();
    for (float t : times) {
        Keyframe k = {};
        k.time = t;
        timeLine.keyframes.push_back(k);
    }
}

// M raises currentKeyframe and N lowers it, clamped to 0 and keyframes - 1. Auto-repeats act like
// presses, so 5 keyframes from 0 with three M presses reach 3. Alt and key-ups are ignored.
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
        // takePostedQuit also clears the flag, so each case starts with no quit pending.
        EXPECT_FALSE(takePostedQuit()) << c.name;
    }
}

// B sets the clock to the selected keyframe's time. Index 3 among three keyframes has no keyframe
// and reads as -1.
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
        // The clock starts at 4.0, which none of the keyframes share, so the Alt case shows it
        // untouched.
        playbackClock.currentTime = 4.0;
        windowProcedure(keyDown(kKeyB, c.alt));
        EXPECT_EQ(playbackClock.currentTime, c.expected) << c.selected << (c.alt ? " with Alt" : "");
    }
}

// Each check depends on the state the previous press left: 1 goes to 0, a repeat brings it back to
// 1, and Alt+Space keeps it there.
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
        // A second take right after the first finds nothing, so the flag is consumed once per
        // post.
        EXPECT_FALSE(takePostedQuit()) << c.name << ": taken once";
    }
}

// A key with Control (and Shift) held, as the window reports it.
WindowEvent ctrlKey(int key, bool shift = false, bool alt = false, bool repeat = false) {
    // Ctrl and Shift are set here because keyDown's initializer leaves them false.
    WindowEvent e = keyDown(key, alt, repeat);
    e.ctrl = true;
    e.shift = shift;
    return e;
}

// From a list of three keyframes, two "Add Keyframe" steps make five.
TEST(WindowProcedure, CtrlZUndoesCtrlShiftZAndCtrlYRedoInTheEditor) {
    // Each case records a base of three keyframes, then two added steps, so history holds 3, 4 and
    // 5. Ctrl+Z goes to 4, again to 3, and a third finds nothing older. Redo after two undos goes
    // back to 4. With the player in use, or without Ctrl, or with Alt held, the count stays 5.
    struct Case {
        const char* name;
        bool editor;
        std::vector<WindowEvent> events;
        int keyframes;
        int32_t selected;
    };
    // Shift+Z without Ctrl, so it must not redo.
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
    // editorMode is saved and restored so the tests after this one see the mode they started with.
    const bool wasEditor = playbackClock.editorMode;
    for (const Case& c : cases) {
        playbackClock.editorMode = c.editor;
        // Clearing the history first means undo and redo in each case reach only the three records
        // made below.
        resetKeyframeHistory();
        setTimes({0.0f, 10.0f, 20.0f});
        currentKeyframe = 0;
        // The base record comes before the additions, so undo stops at three keyframes.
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

// Collects the keyframe times so a whole list can be compared at once.
std::vector<float> keyTimes() {
    std::vector<float> times;
    for (const Keyframe& k : timeLine.keyframes) times.push_back(k.time);
    return times;
}

WindowEvent shiftKey(int key) {
    WindowEvent e = keyDown(key);
    e.shift = true;
    return e;
}

// The Track Window's keys on keyframes at 0, 2, 4, 6 and 10 s with the two at
// 2 and 4 selected (4 current), the track at 0.04 s a pixel (the ruler's
// steps: 0.5 s and 5 s), the playhead at 7.
TEST(WindowProcedure, TrackKeysEditTheSelection) {
    // With 2 and 4 selected, Right moves both by 0.5 s to 2.5 and 4.5. Shift+Left's 5 s would put
    // 2 at -3, so the move is cut to 1.99 s, giving 0.01 and 2.01. With a tempo, Left twice gives
    // 1 and 3. Cut and paste at the playhead 7 keeps the 2 s spacing, giving 7 and 9; copy and
    // paste also leaves 2 and 4 in place.
    struct Case {
        const char* name;
        bool editor;
        bool tempo;  // 120 bpm: beats (0.5 s) are the zoom's division, bars 2 s
        std::vector<WindowEvent> events;
        std::vector<float> times;
    };
    const Case cases[] = {
        {"Delete removes the selection", true, false, {keyDown(kKeyDelete)}, {0, 6, 10}},
        {"Right: the ruler's small step", true, false, {keyDown(kKeyRight)}, {0, 2.5f, 4.5f, 6, 10}},
        {"Shift+Left: its large step, stopped 0.01 s from the first", true, false, {shiftKey(kKeyLeft)}, {0, 0.01f, 2.01f, 6, 10}},
        {"an auto-repeat moves again", true, false, {keyDown(kKeyRight), keyDown(kKeyRight, false, true)}, {0, 3, 5, 6, 10}},
        {"Right with a tempo: one beat, the zoom's division", true, true, {keyDown(kKeyRight)}, {0, 2.5f, 4.5f, 6, 10}},
        {"Shift+Right: a bar that does not fit stays", true, true, {shiftKey(kKeyRight)}, {0, 2, 4, 6, 10}},
        {"Left twice with a tempo", true, true, {keyDown(kKeyLeft), keyDown(kKeyLeft)}, {0, 1, 3, 6, 10}},
        {"Ctrl+A then Delete keeps the first and last", true, false, {ctrlKey(kKeyA), keyDown(kKeyDelete)}, {0, 10}},
        {"Ctrl+X then Ctrl+V at the playhead", true, false, {ctrlKey(kKeyX), ctrlKey(kKeyV)}, {0, 6, 7, 9, 10}},
        {"Ctrl+C then Ctrl+V: pasted on top replace", true, false, {ctrlKey(kKeyC), ctrlKey(kKeyV)}, {0, 2, 4, 6, 7, 9, 10}},
        {"Ctrl+V pastes once however long it is held", true, false,
         {ctrlKey(kKeyC), ctrlKey(kKeyV), ctrlKey(kKeyV, false, false, true)}, {0, 2, 4, 6, 7, 9, 10}},
        {"A, C, X and V alone do nothing", true, false, {keyDown(kKeyA), keyDown(kKeyC), keyDown(kKeyX), keyDown(kKeyV)},
         {0, 2, 4, 6, 10}},
        {"nothing with Alt", true, false, {keyDown(kKeyDelete, true), keyDown(kKeyRight, true)}, {0, 2, 4, 6, 10}},
        {"nothing in the player", false, false, {keyDown(kKeyDelete), keyDown(kKeyRight), ctrlKey(kKeyA)}, {0, 2, 4, 6, 10}},
    };
    const bool wasEditor = playbackClock.editorMode;
    for (const Case& c : cases) {
        playbackClock.editorMode = c.editor;
        playbackClock.currentTime = 7.0;
        setTimes({0, 2, 4, 6, 10});
        track = TrackState();
        track.view = TrackView{0, 0.04};
        if (c.tempo) track.tempo.bpm = 120;
        currentKeyframe = 4;
        // Keyframes at 2 and 4 s are selected. Index 2 (4 s) is current both in currentKeyframe
        // and in the selection.
        track.selection.flags = {0, 1, 1, 0, 0};
        currentKeyframe = 2;
        track.selection.current = 2;
        for (const WindowEvent& e : c.events) windowProcedure(e);
        EXPECT_EQ(keyTimes(), c.times) << c.name;
    }
    playbackClock.editorMode = wasEditor;
}

// At 3.04 s, with 120 bpm and 0.01 s a pixel, [ snaps the start to 3.0, and the new loop ends a 2
// s bar later at 5.0. Shift+] takes the playhead unsnapped. L toggles only on fresh presses. The
// checks run in order on one state.
TEST(WindowProcedure, LoopKeysSetTheLoopAtThePlayhead) {
    const bool wasEditor = playbackClock.editorMode;
    playbackClock.editorMode = true;
    track = TrackState();
    track.tempo.bpm = 120;
    track.view = TrackView{0, 0.01};
    playbackClock.currentTime = 3.04;
    windowProcedure(keyDown(kKeyBracketLeft));
    EXPECT_EQ(track.loop.start, 3.0) << "snapped to the zoom's division";
    EXPECT_EQ(track.loop.end, 5.0) << "a new loop spans a bar";
    playbackClock.currentTime = 7.04;
    windowProcedure(shiftKey(kKeyBracketRight));
    EXPECT_EQ(track.loop.end, 7.04) << "Shift: where the playhead is";
    EXPECT_FALSE(track.loop.on);
    windowProcedure(keyDown(kKeyL));
    EXPECT_TRUE(track.loop.on);
    windowProcedure(keyDown(kKeyL, false, true));
    EXPECT_TRUE(track.loop.on) << "an auto-repeat toggles nothing";
    windowProcedure(keyDown(kKeyL));
    EXPECT_FALSE(track.loop.on);
    playbackClock.editorMode = wasEditor;
}

// While a text field has the keyboard every key is the field's: a frame in
// which a press on a field made it active, then the keys. Nothing quits,
// pauses, seeks, selects, undoes or edits the track.
TEST(WindowProcedure, NoKeyOfTheProgramActsWhileATextFieldHasTheKeyboard) {
    // Two interface frames are run, the first with the button up and the second with it down at
    // (40, 30) inside the window. The press in the second frame makes the field active, so every
    // later key below belongs to it.
    const bool wasEditor = playbackClock.editorMode;
    playbackClock.editorMode = true;
    createOffscreenInterface();
    char text[16] = "120";
    for (bool down : {false, true}) {
        feedOffscreenInput(ImVec2(400, 200), ImVec2(40, 30), down);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("Fields");
        ImGui::InputText("##bpm", text, sizeof text);
        ImGui::End();
        ImGui::Render();
    }
    setTimes({0, 2, 4, 6, 10});
    resetKeyframeHistory();
    recordKeyframeFrame(0.0, false);
    // Moving keyframe 3 to 7 s between two records leaves one step to undo. The final list {0, 2,
    // 4, 7, 10} shows that no undo, delete, nudge or cut ran.
    timeLine.keyframes[3].time = 7;  // an edit Ctrl+Z would take back
    recordKeyframeFrame(0.0, false);
    track = TrackState();
    track.selection.flags = {0, 1, 1, 0, 0};
    currentKeyframe = 2;
    track.selection.current = 2;
    playbackClock.playing = 1.0f;
    playbackClock.currentTime = 5.0;
    for (const WindowEvent& e : {keyDown(kKeyEscape), keyDown(kKeySpace), keyDown(kKeyB), keyDown(kKeyM), keyDown(kKeyN),
                                 ctrlKey(kKeyZ), ctrlKey(kKeyY), keyDown(kKeyDelete), keyDown(kKeyRight), ctrlKey(kKeyA),
                                 ctrlKey(kKeyX), keyDown(kKeyL), keyDown(kKeyBracketLeft)})
        windowProcedure(e);
    EXPECT_FALSE(takePostedQuit()) << "Escape leaves the field, never the editor";
    EXPECT_EQ(playbackClock.playing, 1.0f);
    EXPECT_EQ(playbackClock.currentTime, 5.0);
    EXPECT_EQ(currentKeyframe, 2);
    EXPECT_EQ(keyTimes(), (std::vector<float>{0, 2, 4, 7, 10}));
    EXPECT_FALSE(track.loop.on);
    // The interface context is destroyed so later tests again run without one.
    ImGui::DestroyContext();
    playbackClock.editorMode = wasEditor;
}

// The program's keys as a table: the press, where the keyboard is, the action.
TEST(ProgramKeys, EachPressAsksForOneActionOrNone) {
    // Unlike shiftZ in the undo test, this one has Ctrl held as well.
    WindowEvent shiftZ = ctrlKey(kKeyZ, true);
    WindowEvent up = keyDown(kKeyEscape);
    up.type = WindowEventType::KeyUp;
    // keyAction maps a press and a KeyFocus to one KeyAction. trackView defaults to false, so only
    // the focused-curve rows set it.
    struct Case {
        const char* name;
        WindowEvent press;
        bool editor, textField;
        KeyAction action;
        bool trackView = false;
    };
    const Case cases[] = {
        {"Escape quits the player", keyDown(kKeyEscape), false, false, KeyAction::Quit},
        {"Escape quits the editor", keyDown(kKeyEscape), true, false, KeyAction::Quit},
        {"Escape in a text field leaves the field", keyDown(kKeyEscape), true, true, KeyAction::None},
        {"a released Escape does nothing", up, true, false, KeyAction::None},
        {"Alt+Escape is the system's", keyDown(kKeyEscape, true), true, false, KeyAction::None},
        {"Space toggles, repeated too", keyDown(kKeySpace, false, true), true, false, KeyAction::TogglePlayback},
        {"Space in a field is typed", keyDown(kKeySpace), true, true, KeyAction::None},
        {"Ctrl+B still jumps", ctrlKey(kKeyB), false, false, KeyAction::JumpToKeyframe},
        {"M in a field is typed", keyDown(kKeyM), true, true, KeyAction::None},
        {"Ctrl+Z undoes in the editor", ctrlKey(kKeyZ), true, false, KeyAction::Undo},
        {"Ctrl+Z in a field is the field's", ctrlKey(kKeyZ), true, true, KeyAction::None},
        {"Ctrl+Z in the player does nothing", ctrlKey(kKeyZ), false, false, KeyAction::None},
        {"Ctrl+Shift+Z redoes", shiftZ, true, false, KeyAction::Redo},
        {"Ctrl+Y redoes", ctrlKey(kKeyY), true, false, KeyAction::Redo},
        {"Ctrl+S saves", ctrlKey(kKeyS), true, false, KeyAction::Save},
        {"Ctrl+S in a field saves nothing", ctrlKey(kKeyS), true, true, KeyAction::None},
        {"Ctrl+Shift+S is no save", ctrlKey(kKeyS, true), true, false, KeyAction::None},
        {"Delete deletes", keyDown(kKeyDelete), true, false, KeyAction::DeleteSelection},
        {"a held Delete deletes once", keyDown(kKeyDelete, false, true), true, false, KeyAction::None},
        {"a held Left moves again", keyDown(kKeyLeft, false, true), true, false, KeyAction::NudgeEarlier},
        {"Ctrl+Right is no move", ctrlKey(kKeyRight), true, false, KeyAction::None},
        {"Ctrl+V pastes", ctrlKey(kKeyV), true, false, KeyAction::Paste},
        {"Ctrl+V in a field pastes into it", ctrlKey(kKeyV), true, true, KeyAction::None},
        {"[ sets the loop's start", keyDown(kKeyBracketLeft), true, false, KeyAction::LoopStart},
        {"L toggles the loop", keyDown(kKeyL), true, false, KeyAction::ToggleLoop},
        {"Ctrl+L does not", ctrlKey(kKeyL), true, false, KeyAction::None},
        {"the player has no Track Window", keyDown(kKeyL), false, false, KeyAction::None},
        {"Escape leaves a focused curve, never the editor", keyDown(kKeyEscape), true, false,
         KeyAction::LeaveTrackView, true},
        {"Escape in a field of a focused track leaves the field", keyDown(kKeyEscape), true, true, KeyAction::None, true},
        {"Space with a focused curve still toggles", keyDown(kKeySpace), true, false, KeyAction::TogglePlayback, true},
    };
    for (const Case& c : cases) {
        KeyFocus focus;
        focus.editor = c.editor;
        focus.textField = c.textField;
        focus.trackView = c.trackView;
        // The actions are compared as names, so a mismatch prints both names readably.
        EXPECT_STREQ(keyActionName(keyAction(c.press, focus)), keyActionName(c.action)) << c.name;
    }
}

// A Resized event carries its width and height in the two int fields. Left and top are always 0,
// and a 0 by 0 size is stored as it is.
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
