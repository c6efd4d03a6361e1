#include "app/window_proc.h"

#include <GL/gl.h>

#include <cstdlib>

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

void shortcut(int key) {
    switch (key) {
    case kKeyEscape:
        // The Track Window may take it (back from a focused curve): then no quit.
        if (!trackTakesEscape()) postQuit();
        break;
    case kKeySpace:
        togglePlayback();
        break;
    case kKeyB:
        jumpToTime(currentKeyframeTime());
        break;
    case kKeyM:
        selectNextKeyframe();
        break;
    case kKeyN:
        selectPreviousKeyframe();
        break;
    default:
        break;
    }
}

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; the editor alone keeps a
// history. Ctrl+S does what the timeline window's "Save" does.
void editShortcut(const WindowEvent& event) {
    if (!event.ctrl || !playbackClock.editorMode) return;
    if (event.key == kKeyZ && !event.shift) undoKeyframeEdit();
    if ((event.key == kKeyZ && event.shift) || event.key == kKeyY) redoKeyframeEdit();
    if (event.key == kKeyS && !event.shift) saveScriptCommand();
}

// The Track Window's keys: the editor only, never while a text field has the
// keyboard (there they are the field's own). An auto-repeat moves again; it
// deletes, copies, pastes or toggles nothing twice.
void trackShortcut(const WindowEvent& event) {
    if (!playbackClock.editorMode || textFieldHasKeyboard()) return;
    if (event.key == kKeyLeft || event.key == kKeyRight) {
        if (!event.ctrl) nudgeSelection(event.key == kKeyLeft ? -1 : 1, event.shift);
        return;
    }
    if (event.repeat) return;
    switch (event.key) {
    case kKeyDelete: deleteSelection(); break;
    case kKeyA: if (event.ctrl) selectAllInTrack(); break;
    case kKeyC: if (event.ctrl) copySelection(); break;
    case kKeyX: if (event.ctrl) cutSelection(); break;
    case kKeyV: if (event.ctrl) pasteAtPlayhead(event.shift); break;
    case kKeyBracketLeft: setLoopStartAtPlayhead(event.shift); break;
    case kKeyBracketRight: setLoopEndAtPlayhead(event.shift); break;
    case kKeyL: if (!event.ctrl) toggleLoop(); break;
    default: break;
    }
}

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
        if (event.alt) break;
        shortcut(event.key);
        editShortcut(event);
        trackShortcut(event);
        break;
    default:
        break;
    }
}
