#include "app/main_loop.h"

#include "app/frame_pacing.h"
#include "app/live_reload.h"
#include "playback/music.h"
#include "app/periodic_autosave.h"
#include "playback/playback_clock.h"
#include "app/window_proc.h"
#include "editor/draft_preview.h"
#include "editor/editor_frame.h"
#include "editor/quality_control.h"
#include "editor/track_loop.h"
#include "editor/undo_buttons.h"
#include "platform/window.h"
#include "scene/frame_reuse.h"
#include "timeline/pending_values.h"

FrameRequest frameRequest(bool input) {
    const bool editor = playbackClock.editorMode;
    FrameRequest request = {editor ? chosenQuality() : FrameQuality::Full, playbackClock.playing != 0.0f,
                            editor && interfaceItemDragged()};
    // Input may have uncovered the window: whatever it shows is shown again.
    request.shown = input;
    return request;
}

PassOutcome showFrame(const FrameRequest& request, bool restWhenIdle) {
    const FrameDraw drawn = presentFrame((float)playbackClock.currentTime, request);
    bool present = drawn != FrameDraw::Reuse || request.shown;
    if (playbackClock.editorMode) {
        const EditorFrameResult result = runEditorFrame(present);
        if (result == EditorFrameResult::Failed) return {false, drawn, false};
        present = result == EditorFrameResult::Painted;
    }
    watchKeyframeEdits();
    if (present) swapMainWindow();
    if (restWhenIdle) endPacedPass(present);
    return {true, drawn, present};
}

void runMainLoop() {
    bool quitRequested = false;
    for (;;) {
        beginPacedPass();
        bool input = false;
        WindowEvent event;
        while (pollWindowEvent(&event)) {
            input = true;
            windowProcedure(event);
            if (takePostedQuit()) quitRequested = true;
        }
        if (takeFrameInput()) input = true;
        if (takePostedQuit()) quitRequested = true;
        applyPendingValues();
        pollLiveReload();  // shaders and images saved since the last frame

        playbackClock.currentTime = editorLoopAt(playbackClock.currentTime, musicTime());
        if (reachedEndOfMusic(playbackClock.currentTime, playbackClock.musicLength)) {
            if (playbackClock.loopMode) {
                seekMusic(0.0);
                playbackClock.currentTime = 0.0;
            } else {
                quitRequested = true;
            }
        }

        if (!showFrame(frameRequest(input), true).ok) break;
        autosaveWhenDue();
        if (quitRequested) break;
    }
}
