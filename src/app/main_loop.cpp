#include "app/main_loop.h"

#include "app/live_reload.h"
#include "app/music.h"
#include "app/playback_clock.h"
#include "app/window_proc.h"
#include "editor/draft_preview.h"
#include "editor/editor_frame.h"
#include "editor/track_loop.h"
#include "editor/undo_buttons.h"
#include "platform/window.h"
#include "scene/frame_reuse.h"
#include "timeline/pending_values.h"

bool reachedEndOfMusic(double currentTime, double musicLength) {
    const double margin = (double)0.2f;
    const double end = musicLength - margin;
    return currentTime >= end;
}

void runMainLoop() {
    bool quitRequested = false;
    for (;;) {
        WindowEvent event;
        while (pollWindowEvent(&event)) {
            windowProcedure(event);
            if (takePostedQuit()) quitRequested = true;
        }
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

        const bool dragging = playbackClock.editorMode && interfaceItemDragged();
        presentFrame((float)playbackClock.currentTime, dragging, playbackClock.playing == 0.0f);
        if (playbackClock.editorMode && !drawEditorFrame()) break;
        watchKeyframeEdits();
        swapMainWindow();
        if (quitRequested) break;
    }
}
