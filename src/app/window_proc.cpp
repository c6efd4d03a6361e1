#include "app/window_proc.h"

#include <GL/gl.h>

#include <cstdlib>

#include "app/music.h"
#include "app/playback_clock.h"
#include "editor/interface_context.h"
#include "editor/script_commands.h"
#include "platform/interface_backend.h"
#include "timeline/keyframe_history.h"
#include "timeline/timeline.h"

namespace {

bool quit = false;

void shortcut(int key) {
    switch (key) {
    case kKeyEscape:
        postQuit();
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
        break;
    default:
        break;
    }
}
