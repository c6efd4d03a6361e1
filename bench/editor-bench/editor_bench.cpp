// editor-bench: what the editor's interface costs a frame, beside the frame.
//
// Run from the demo folder under a display (xvfb-run here). It starts the
// editor the way the program does (window in editor style, entry points,
// shaders, textures, the interface context, the particle cloud, the default
// keyframes and "script.txt"), with no music: the clock is stepped by hand.
// Then it measures, each as a median over many frames:
//   editor_frame_cpu_ms   the main thread's CPU time in drawEditorFrame, the
//                         scene left out (the preview shows what the target
//                         last held): new frames, the four windows, the
//                         interface's draw calls;
//   editor_frame_ms       wall time of the same frame presented: drawEditorFrame,
//                         the swap and the GL work it queued (glFinish);
//   frame_ms              wall time of a whole editor frame as the main loop
//                         runs it: events, renderFrame with the cloud,
//                         drawEditorFrame, swap, glFinish;
//   ratio                 editor_frame_cpu_ms / frame_ms;
//   track_window_cpu_ms   the main thread's CPU time in drawTrackWindow alone,
//                         with 100 keyframes, all 18 curves and the waveform
//                         across the full window width (goal: 2 ms or less);
//   track_curves_floor_cpu_ms  the same frames' bare minimum: the 18 curves
//                         sampled and drawn at that width in an empty window;
//   track_window_ratio    track_window_cpu_ms / track_curves_floor_cpu_ms.
// The settings file is switched off, so a run writes no "imgui.ini".
// Arguments: [interface frames] [full frames]. Output: "name: value" lines.
#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/playback_clock.h"
#include "app/window_proc.h"
#include "common/error_text.h"
#include "editor/editor_frame.h"
#include "editor/interface_context.h"
#include "editor/track_paint.h"
#include "editor/track_window.h"
#include "editor/window_placement.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/interface_backend.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"
#include "scene/particle_cloud.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

const int kDefaultInterfaceFrames = 200;
const int kDefaultFullFrames = 12;
const int kWarmUpFrames = 5;
// The clock steps as at 30 frames a second through a three-minute piece.
const double kMusicLength = 180.0;
const double kStep = 1.0 / 30.0;

double msOf(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1.0e6;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void print(const char* name, double value, int decimals = 3) { std::printf("%s: %.*f\n", name, decimals, value); }

void drainEvents() {
    WindowEvent event;
    while (pollWindowEvent(&event)) windowProcedure(event);
    applyPendingValues();
}

void stepClock() {
    playbackClock.currentTime += kStep;
    if (playbackClock.currentTime >= kMusicLength) playbackClock.currentTime = 0.0;
}

bool startEditor() {
    playbackClock.editorMode = true;
    playbackClock.loopMode = true;
    const char* step = nullptr;
    if (!createMainWindow(WindowStyle::Editor, &step)) {
        std::fprintf(stderr, "editor-bench: no window (%s); run it under a display\n", step ? step : "?");
        return false;
    }
    ClientRect rect = mainWindowClientRect();
    resizeClientArea(rect.right - rect.left, rect.bottom - rect.top);
    static ErrorText errorText;
    if (loadGLEntryPoints(errorText, sizeof errorText) != 0 || loadShaders(errorText) != 0 ||
        loadTextures(errorText) != 0) {
        std::fprintf(stderr, "editor-bench: %s (run it from the demo folder)\n", errorText);
        return false;
    }
    if (createInterfaceContext(true) != 0) {
        std::fprintf(stderr, "editor-bench: no interface context\n");
        return false;
    }
    ImGui::GetIO().IniFilename = nullptr;
    buildParticleCloud();
    playbackClock.musicLength = kMusicLength;
    appendDefaultKeyframes((float)kMusicLength);
    loadScriptFile("script.txt");
    return true;
}

// 100 keyframes over the piece, every value moving differently.
void hundredKeyframes() {
    timeLine.keyframes.clear();
    for (int k = 0; k < 100; ++k) {
        Keyframe key;
        key.time = (float)(kMusicLength * k / 99.0);
        for (int j = 0; j < 18; ++j) key.values[j] = 0.5f + 0.45f * (float)std::sin(0.7 * k + 1.3 * j);
        timeLine.keyframes.push_back(key);
    }
}

// One interface frame around `draw`; returns the main thread's CPU time in it.
template <typename Draw>
double timedInterfaceFrame(Draw draw) {
    interfaceBackendNewFrame();
    ImGui::NewFrame();
    placeInterfaceWindows();
    double start = msOf(CLOCK_THREAD_CPUTIME_ID);
    draw();
    double spent = msOf(CLOCK_THREAD_CPUTIME_ID) - start;
    ImGui::EndFrame();
    ImGui::Render();
    return spent;
}

// The Track Window beside its floor, frame by frame in turns.
void measureTrackWindow(int frames) {
    hundredKeyframes();
    // The waveform counts too: wait for its worker (the demo's music).
    for (int i = 0; i < 600 && !trackWaveformFinished(); ++i) {
        timedInterfaceFrame([] { drawTrackWindow(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    float width = 0;
    std::vector<double> track, floor;
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        drainEvents();
        stepClock();
        double spentTrack = timedInterfaceFrame([&] {
            drawTrackWindow();
            ImGui::Begin("Track Window");
            width = ImGui::GetWindowWidth();
            ImGui::End();
        });
        bool visible[18];
        for (bool& v : visible) v = true;
        double spentFloor = timedInterfaceFrame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(display.x, 300));
            ImGui::Begin("Curves alone");
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const TrackArea body{at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + 200)};
            const TrackView view = fitView(TrackView{0, 0}, kMusicLength, body.width());
            paintCurves(ImGui::GetWindowDrawList(), body, view, visible);
            ImGui::End();
        });
        if (i < kWarmUpFrames) continue;
        track.push_back(spentTrack);
        floor.push_back(spentFloor);
    }
    const double trackMs = median(track);
    const double floorMs = median(floor);
    std::fprintf(stderr, "editor-bench: Track Window %.0f pixels wide in a %.0f-pixel window\n", width, display.x);
    print("track_window_cpu_ms", trackMs);
    print("track_curves_floor_cpu_ms", floorMs);
    print("track_window_ratio", floorMs > 0.0 ? trackMs / floorMs : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int interfaceFrames = argc >= 2 ? std::max(1, std::atoi(argv[1])) : kDefaultInterfaceFrames;
    const int fullFrames = argc >= 3 ? std::max(1, std::atoi(argv[2])) : kDefaultFullFrames;
    if (!startEditor()) return 1;

    // One real frame first, so that the preview's texture holds the cloud.
    renderFrame((float)playbackClock.currentTime);
    std::vector<double> cpu, wall;
    for (int i = 0; i < kWarmUpFrames + interfaceFrames; ++i) {
        drainEvents();
        stepClock();
        double wallStart = msOf(CLOCK_MONOTONIC);
        double cpuStart = msOf(CLOCK_THREAD_CPUTIME_ID);
        if (!drawEditorFrame()) return 1;
        double cpuEnd = msOf(CLOCK_THREAD_CPUTIME_ID);
        swapMainWindow();
        glFinish();
        double wallEnd = msOf(CLOCK_MONOTONIC);
        if (i < kWarmUpFrames) continue;
        cpu.push_back(cpuEnd - cpuStart);
        wall.push_back(wallEnd - wallStart);
    }

    std::vector<double> full;
    for (int i = 0; i < kWarmUpFrames / 2 + fullFrames; ++i) {
        double start = msOf(CLOCK_MONOTONIC);
        drainEvents();
        stepClock();
        renderFrame((float)playbackClock.currentTime);
        if (!drawEditorFrame()) return 1;
        swapMainWindow();
        glFinish();
        if (i >= kWarmUpFrames / 2) full.push_back(msOf(CLOCK_MONOTONIC) - start);
    }

    const double editorCpu = median(cpu);
    const double frame = median(full);
    print("editor_frame_cpu_ms", editorCpu);
    print("editor_frame_ms", median(wall));
    print("frame_ms", frame);
    print("ratio", frame > 0.0 ? editorCpu / frame : 0.0, 5);
    measureTrackWindow(interfaceFrames);
    destroyInterfaceContext();
    destroyMainWindow();
    return 0;
}
