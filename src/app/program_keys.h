// The program's own keys: which action a key press asks for, given where
// the keyboard is when the press reaches the program.
//
// Both modes: Escape quits, Space pauses or resumes, B jumps to the
// selected keyframe, M / N select the next / previous one; auto-repeats act
// again. The editor adds Ctrl+Z (undo), Ctrl+Shift+Z and Ctrl+Y (redo),
// Ctrl+S (save), and the Track Window's keys: Delete, Left / Right (with
// Shift a bar; auto-repeats move again), Ctrl+A / C / X / V, "[", "]", L,
// which act once per press. A key pressed with Alt held is the system-key
// case and asks for nothing. While a text field has the keyboard (a tempo
// field, the Time field, a slider typed into) every key is the field's own:
// the program's keys ask for nothing, and Escape leaves the field, never
// the editor. Where the Track Window has a view of its own open (a focused
// curve, a handle's menu), Escape leaves that view instead of quitting.
//
// keyAction is a pure function: the window procedure asks it once per key
// press and carries out the answer (window_proc.h). A new owner of keys (a
// view that Escape leaves, say) is a field of KeyFocus and a rule here.
#pragma once
#include "platform/window.h"

enum class KeyAction {
    None,
    Quit,
    TogglePlayback,
    JumpToKeyframe,
    NextKeyframe,
    PreviousKeyframe,
    Undo,
    Redo,
    Save,
    DeleteSelection,
    NudgeEarlier,  // Shift: a bar
    NudgeLater,
    SelectAll,
    Copy,
    Cut,
    Paste,      // Shift: where the playhead is, off the grid
    LoopStart,  // Shift: where the playhead is, off the grid
    LoopEnd,
    ToggleLoop,
    LeaveTrackView,  // Escape: back from a focused curve, or a handle's menu closed
};

// Where the keyboard is as a press reaches the program.
struct KeyFocus {
    bool editor = false;     // editor mode
    bool textField = false;  // a text field has the keyboard
    bool trackView = false;  // the Track Window has a view Escape leaves (editor/curve_focus.h)
};

KeyAction keyAction(const WindowEvent& press, const KeyFocus& focus);
// The action's name, for tests and messages ("Quit", "Paste" ...).
const char* keyActionName(KeyAction action);
