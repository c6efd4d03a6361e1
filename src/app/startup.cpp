#include "app/startup.h"

#include <signal.h>

#include "app/autosave_claim.h"
#include "common/command_line.h"
#include "app/live_reload.h"
#include "playback/music.h"
#include "playback/playback_clock.h"
#include "app/shutdown.h"
#include "app/startup_script.h"
#include "app/window_proc.h"
#include "common/error_text.h"
#include "editor/interface_context.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene/particle_cloud.h"
#include "scene/piece_timing.h"
#include "timeline/stale_work.h"
#include "timeline/timeline.h"

namespace {
// The loaders' message buffer; static, it is too large for the stack's comfort.
ErrorText loaderErrorText;
}

int initResources() {
    if (loadGLEntryPoints(loaderErrorText, sizeof loaderErrorText) != 0) {
        showMessageBox(kGLEntryPointsCaption, loaderErrorText, false, true);
        return -1;
    }
    if (loadShaders(loaderErrorText) != 0) {
        showMessageBox("Shader Manager Load", loaderErrorText, false, true);
        return -1;
    }
    if (loadTextures(loaderErrorText) != 0) {
        showMessageBox("Texture Manager Load", loaderErrorText, false, true);
        return -1;
    }
    // Made in both modes, so the window procedure feeds it in both. It only
    // fails without a window, which cannot happen here.
    createInterfaceContext(playbackClock.editorMode);
    buildParticleCloud();
    return 0;
}

int startUp(int argc, const char* const* argv) {
    CommandLineModes modes = readCommandLine(joinCommandLine(argc, argv));
    playbackClock.editorMode = modes.editorMode;
    playbackClock.loopMode = modes.loopMode;
    // A terminal or pipe gone from standard error must not end an editor
    // with its edits unsaved: a write there then fails instead.
    if (playbackClock.editorMode) signal(SIGPIPE, SIG_IGN);

    const char* failedStep = nullptr;
    if (!createMainWindow(playbackClock.editorMode ? WindowStyle::Editor : WindowStyle::Player, &failedStep)) {
        shutdownWindow();
        showMessageBox("error", "window_init()!", true, false);
        return -1;
    }
    // The first size after showing sets the first viewport; later sizes
    // arrive as events.
    ClientRect rect = mainWindowClientRect();
    resizeClientArea(rect.right - rect.left, rect.bottom - rect.top);
    if (!playbackClock.editorMode) hideCursor();

    if (initResources() != 0) return -1;
    if (playbackClock.editorMode) startLiveReload();

    startMusic("music.mp3");
    playbackClock.musicLength = musicLengthSeconds();
    appendDefaultKeyframes((float)playbackClock.musicLength);
    loadStartupScript(playbackClock.editorMode);
    // The editor's Track Window says what is wrong in the tempo file itself.
    loadPieceTiming(playbackClock.musicLength, !playbackClock.editorMode);
    if (!playbackClock.editorMode) sayStaleWork("player");
    if (playbackClock.editorMode) playbackClock.loopMode = true;
    if (playbackClock.editorMode) claimAutosave();
    return 0;
}
