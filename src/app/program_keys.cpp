#include "app/program_keys.h"

namespace {

KeyAction eitherModeKey(const WindowEvent& e) {
    switch (e.key) {
    case kKeyEscape: return KeyAction::Quit;
    case kKeySpace: return KeyAction::TogglePlayback;
    case kKeyB: return KeyAction::JumpToKeyframe;
    case kKeyM: return KeyAction::NextKeyframe;
    case kKeyN: return KeyAction::PreviousKeyframe;
    default: return KeyAction::None;
    }
}

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+S does what "Save" does.
KeyAction editingKey(const WindowEvent& e) {
    if (!e.ctrl) return KeyAction::None;
    if (e.key == kKeyZ) return e.shift ? KeyAction::Redo : KeyAction::Undo;
    if (e.key == kKeyY) return KeyAction::Redo;
    if (e.key == kKeyS && !e.shift) return KeyAction::Save;
    return KeyAction::None;
}

// An auto-repeat moves again; it deletes, copies, pastes or toggles nothing twice.
KeyAction trackKey(const WindowEvent& e) {
    if (e.key == kKeyLeft || e.key == kKeyRight) {
        if (e.ctrl) return KeyAction::None;
        return e.key == kKeyLeft ? KeyAction::NudgeEarlier : KeyAction::NudgeLater;
    }
    if (e.repeat) return KeyAction::None;
    switch (e.key) {
    case kKeyDelete: return KeyAction::DeleteSelection;
    case kKeyA: return e.ctrl ? KeyAction::SelectAll : KeyAction::None;
    case kKeyC: return e.ctrl ? KeyAction::Copy : KeyAction::None;
    case kKeyX: return e.ctrl ? KeyAction::Cut : KeyAction::None;
    case kKeyV: return e.ctrl ? KeyAction::Paste : KeyAction::None;
    case kKeyBracketLeft: return KeyAction::LoopStart;
    case kKeyBracketRight: return KeyAction::LoopEnd;
    case kKeyL: return e.ctrl ? KeyAction::None : KeyAction::ToggleLoop;
    default: return KeyAction::None;
    }
}

}  // namespace

KeyAction keyAction(const WindowEvent& press, const KeyFocus& focus) {
    if (press.type != WindowEventType::KeyDown || press.alt || focus.textField) return KeyAction::None;
    if (focus.editor && focus.trackView && press.key == kKeyEscape) return KeyAction::LeaveTrackView;
    const KeyAction both = eitherModeKey(press);
    if (both != KeyAction::None || !focus.editor) return both;
    const KeyAction edit = editingKey(press);
    return edit != KeyAction::None ? edit : trackKey(press);
}

const char* keyActionName(KeyAction action) {
    switch (action) {
    case KeyAction::None: return "None";
    case KeyAction::Quit: return "Quit";
    case KeyAction::TogglePlayback: return "TogglePlayback";
    case KeyAction::JumpToKeyframe: return "JumpToKeyframe";
    case KeyAction::NextKeyframe: return "NextKeyframe";
    case KeyAction::PreviousKeyframe: return "PreviousKeyframe";
    case KeyAction::Undo: return "Undo";
    case KeyAction::Redo: return "Redo";
    case KeyAction::Save: return "Save";
    case KeyAction::DeleteSelection: return "DeleteSelection";
    case KeyAction::NudgeEarlier: return "NudgeEarlier";
    case KeyAction::NudgeLater: return "NudgeLater";
    case KeyAction::SelectAll: return "SelectAll";
    case KeyAction::Copy: return "Copy";
    case KeyAction::Cut: return "Cut";
    case KeyAction::Paste: return "Paste";
    case KeyAction::LoopStart: return "LoopStart";
    case KeyAction::LoopEnd: return "LoopEnd";
    case KeyAction::ToggleLoop: return "ToggleLoop";
    case KeyAction::LeaveTrackView: return "LeaveTrackView";
    }
    return "?";
}
