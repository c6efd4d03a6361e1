// The player as the benchmarks start and drive it, with the program's own
// functions: its full-screen window, entry points, loaders, interface
// context and cloud, the keyframes of "script.txt" over the music's length,
// and one pass of its main loop with the clock set to a given time. Run from
// a folder holding the demo's files, under a display. Main thread.
#pragma once
#include <cstdio>
#include <map>
#include <string>

#include "capture/capture_content.h"
#include "playback/playback_clock.h"
#include "app/window_proc.h"
#include "common/error_text.h"
#include "editor/interface_context.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"
#include "scene/particle_cloud.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"
#include "bench_clock.h"
#include "bench_stats.h"

// The player's window, full screen, with its entry points loaded.
inline bool openPlayerWindow(const char* bench) {
    const char* step = nullptr;
    if (!createMainWindow(WindowStyle::Player, &step)) {
        std::fprintf(stderr, "%s: no window (%s); run it under a display\n", bench, step ? step : "?");
        return false;
    }
    ClientRect rect = mainWindowClientRect();
    resizeClientArea(rect.right - rect.left, rect.bottom - rect.top);
    hideCursor();
    static ErrorText errorText;
    if (loadGLEntryPoints(errorText, sizeof errorText) == 0) return true;
    std::fprintf(stderr, "%s: %s\n", bench, errorText);
    return false;
}

// The loaders, the interface context and the cloud, as start-up runs them;
// the milliseconds of each (and the memory the cloud adds) into `phases`.
inline bool loadPlayerContent(const char* bench, std::map<std::string, double>* phases) {
    static ErrorText errorText;
    double t = nowMs();
    if (loadShaders(errorText) != 0) {
        std::fprintf(stderr, "%s: Shader Manager Load: %s\n", bench, errorText);
        return false;
    }
    (*phases)["shaders_ms"] = nowMs() - t;
    t = nowMs();
    if (loadTextures(errorText) != 0) {
        std::fprintf(stderr, "%s: Texture Manager Load: %s\n", bench, errorText);
        return false;
    }
    (*phases)["textures_ms"] = nowMs() - t;
    t = nowMs();
    createInterfaceContext(false);
    (*phases)["interface_ms"] = nowMs() - t;
    double rssBefore = currentRssMb();
    t = nowMs();
    buildParticleCloud();
    (*phases)["build_ms"] = nowMs() - t;
    (*phases)["build_rss_mb"] = currentRssMb() - rssBefore;
    return true;
}

// The keyframes the player plays, without starting the music: the default
// ones over the music's exact length, then "script.txt".
inline bool loadPlayerKeyframes(const char* bench) {
    static ErrorText errorText;
    double musicLength = 0.0;
    if (readCaptureMusicLength("music.mp3", &musicLength, errorText, sizeof errorText) != 0) {
        std::fprintf(stderr, "%s: %s\n", bench, errorText);
        return false;
    }
    playbackClock.musicLength = musicLength;
    appendDefaultKeyframes((float)musicLength);
    if (loadScriptFile("script.txt")) return true;
    std::fprintf(stderr, "%s: no \"script.txt\" here; run it from the demo folder\n", bench);
    return false;
}

inline void drainWindowEvents() {
    WindowEvent event;
    while (pollWindowEvent(&event)) windowProcedure(event);
}

// One pass of the player's main loop with the clock at `t`.
inline void playerFrame(double t) {
    drainWindowEvents();
    applyPendingValues();
    playbackClock.currentTime = t;
    renderFrame((float)t);
    swapMainWindow();
}

inline void closePlayer() {
    destroyInterfaceContext();
    destroyMainWindow();
}
