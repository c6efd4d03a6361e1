#include "app/window_proc.h"

#include <GL/gl.h>

#include <cstdlib>

#include "app/program_keys.h"
#include "playback/music.h"
#include "playback/playback_clock.h"
#include "editor/curve_focus.h"
#include "editor/interface_context.h"
#include "editor/script_commands.h"
#include "editor/track_edit.h"
#include "editor/track_loop.h"
#include "platform/interface_backend.h"
#include "timeline/keyframe_history.h"
#include "timeline/timeline.h"

namespace {

bool quit = false;

void act(KeyAction action, const WindowEvent& press) {
    switch (action) {
    case KeyAction::None: break;
    case KeyAction::Quit: postQuit(); break;
    case KeyAction::TogglePlayback: togglePlayback(); break;
    case KeyAction::JumpToKeyframe: jumpToTime(currentKeyframeTime()); break;
    case KeyAction::NextKeyframe: selectNextKeyframe(); break;
    case KeyAction::PreviousKeyframe: selectPreviousKeyframe(); break;
    case KeyAction::Undo: undoKeyframeEdit(); break;
    case KeyAction::Redo: redoKeyframeEdit(); break;
    case KeyAction::Save: saveScriptCommand(); break;
    case KeyAction::DeleteSelection: deleteSelection(); break;
    case KeyAction::NudgeEarlier: nudgeSelection(-1, press.shift); break;
    case KeyAction::NudgeLater: nudgeSelection(1, press.shift); break;
    case KeyAction::SelectAll: selectAllInTrack(); break;
    case KeyAction::Copy: copySelection(); break;
    case KeyAction::Cut: cutSelection(); break;
    case KeyAction::Paste: pasteAtPlayhead(press.shift); break;
    case KeyAction::LoopStart: setLoopStartAtPlayhead(press.shift); break;
    case KeyAction::LoopEnd: setLoopEndAtPlayhead(press.shift); break;
    case KeyAction::ToggleLoop: toggleLoop(); break;
    case KeyAction::LeaveTrackView: leaveTrackView(); break;
    }
}

// The one place that decides what a key press does: where the keyboard is
// now, then the action for it.
void programKey(const WindowEvent& press) {
    KeyFocus focus;
    focus.editor = playbackClock.editorMode;
    focus.textField = focus.editor && textFieldHasKeyboard();
    focus.trackView = focus.editor && trackWantsEscape();
    act(keyAction(press, focus), press);
}

// In the editor the program's keys wait in the interface's queue with its
// own input, and act in the frame in which the interface takes them.
bool keysWaitForInterface() { return playbackClock.editorMode && interfaceContextExists() && interfaceInputQueued(); }

// A frame's share holds each key's press at most once; auto-repeats of
// held keys can add a few, and more wait for the next frame.
const int kMostKeyPressesInFrame = 64;

}  // namespace

bool takePostedQuit() {
    bool posted = quit;
    quit = false;
    return posted;
}
void postQuit() { quit = true; }

void resizeClientArea(int width, int height) {
    clientRect = ClientRect{0, 0, width, height};
    if (mainContextCurrent()) glViewport(0, 0, clientRect.right - clientRect.left, std::abs(clientRect.bottom - clientRect.top));
}

void windowProcedure(const WindowEvent& event) {
    if (interfaceContextExists()) interfaceBackendProcessEvent(event);

    switch (event.type) {
    case WindowEventType::CloseRequest:
        postQuit();
        break;
    case WindowEventType::Resized:
        resizeClientArea(event.width, event.height);
        break;
    case WindowEventType::KeyDown:
        if (!keysWaitForInterface()) programKey(event);
        break;
    default:
        break;
    }
}

bool takeFrameInput() {
    if (!keysWaitForInterface()) return false;
    const bool waited = interfaceInputWaiting();
    WindowEvent presses[kMostKeyPressesInFrame];
    const int count = interfaceBackendTakeFrameInput(textFieldHasKeyboard(), presses, kMostKeyPressesInFrame);
    for (int i = 0; i < count; ++i) programKey(presses[i]);
    return waited;
}
