// editor-bench: what the editor's interface costs a frame, beside the frame.
//
// Run from the demo folder under a display (xvfb-run here). It starts the
// editor the way the program does (window in editor style, entry points,
// shaders, textures, the interface context, the particle cloud, the default
// keyframes and "script.txt"), with no music: the clock is stepped by hand.
// Then it measures, each as a median over many frames:
//   editor_frame_cpu_ms   the whole process's CPU time (all threads: llvmpipe
//                         rasterises on its own) for the interface alone, the
//                         scene left out (the preview shows what the target
//                         last held): drawEditorFrame (new frames, the four
//                         windows, the interface's draw calls), the swap and
//                         the GL work it queued (glFinish);
//   editor_frame_ms       wall time of the same;
//   frame_cpu_ms          the whole process's CPU time for a whole editor frame
//                         as the main loop runs it: events, renderFrame with
//                         the cloud, drawEditorFrame, swap, glFinish;
//   frame_ms              wall time of the same;
//   ratio                 editor_frame_cpu_ms / frame_cpu_ms.
// Then, paused, each pass run as the main loop runs it once the clock is set
// (showFrame: the frame drawn, drafted or reused, the editor frame, the swap
// when something is new), with glFinish, median wall times:
//   full_frame_ms         the cloud drawn every pass (the shown frame is
//                         forgotten first): the floor the others are
//                         measured against;
//   idle_frame_ms         nothing changes: the frame is reused and, the
//                         interface's draw data being the same, nothing is
//                         painted or swapped;
//   drag_frame_ms         value 0 of the keyframe moves every pass while a
//                         slider is held: drafts;
//   idle_to_full, drag_to_full  the ratios (goals: at most 0.05 and 0.15).
// Playing in quality Auto for 10 s of music (the clock follows the wall
// clock from the selected keyframe's time), every pass a draft:
//   play_frame_ms         the median pass; play_frame_cpu_ms its process CPU;
//   play_to_full          play_frame_ms / full_frame_ms (goal: at most 0.10);
//   play_fps              passes shown per second of music (goal: 8 or more);
//   play_draft_steps      the median share drawn, in 64ths of the cloud.
//   draft_brightness_ratio  mean luminance of a draft of that share over the
//                         full frame's at 32, 96 and 168 s of the shipped
//                         script (each printed), the one farthest from 1
//                         (goal: 0.90 to 1.10); the same for the smallest
//                         share (1/64) for information.
//   track_window_cpu_ms   the main thread's CPU time in drawTrackWindow alone,
//                         with 100 keyframes, all 18 curves and the waveform
//                         across the full window width (goal: 2 ms or less);
//   track_curves_floor_cpu_ms  the same frames' bare minimum: the 18 curves
//                         sampled and drawn at that width in an empty window;
//   track_window_ratio    track_window_cpu_ms / track_curves_floor_cpu_ms.
// Then the Track Window at scale, 10,000 keyframes over the piece, the
// tempo's grid on, all curves and the waveform, beside the same floor drawn
// over the same list:
//   track_10k_idle_cpu_ms      its main-thread CPU a frame, nothing moving (goal: 2 ms);
//   track_10k_drag_cpu_ms      the same while a selection of 1,000 is dragged,
//                              moved a pixel a frame through the call a marker
//                              drag makes (goal: 4 ms);
//   track_10k_floor_cpu_ms     the floor;
//   track_10k_idle_ratio, track_10k_drag_ratio  each over the floor;
//   select_all_drag_ms, box_all_ms, paste_1000_ms  wall time of Ctrl+A and
//                              one drag step of everything, a box over all, a
//                              paste of 1,000 copied keyframes (median of
//                              runs); each over editor_frame_ms, the interface
//                              frame above (goal: within one, a ratio under 1).
// The handles on the curves at that scale (every keyframe's value on all 18
// curves has one, merged where they crowd), the pointer made up as a hand's:
//   curve_handles_idle_cpu_ms  the Track Window's main-thread CPU a frame with
//                              the pointer resting on a handle, nothing moving
//                              (the search for the handle under it, its
//                              tooltip; goal: 2 ms);
//   curve_drag_1000_cpu_ms     the same while that handle, one of 1,000
//                              selected keyframes, is dragged a pixel a frame
//                              up and down: one value of all 1,000 moves with
//                              it (goal: 4 ms);
//   curve_handles_idle_ratio, curve_drag_1000_ratio  each over the floor, drawn
//                              in turns with them (with the drag, in turns of
//                              20 frames: a drag lives only while its item is
//                              drawn every frame, so each turn presses anew);
//   ramp_1000_ms               wall time of "Ramp" over the 1,000 (median of
//                              runs), and ramp_1000_to_frame over
//                              editor_frame_ms (goal: under 1).
// Last, paused with nothing changing, the main loop's passes with their rests:
//   idle_cpu_share        the process's CPU seconds per second over 10 s
//                         (goal: at most 0.05), with the passes a second and
//                         how many painted (none should).
// The bench fails when a pass is not the kind it measures.
// The settings file is switched off, so a run writes no "imgui.ini".
// Arguments: [interface frames] [full frames] [seconds played, default 10]
// [seconds idle, default 10]. Output: "name: value" lines.
#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/frame_pacing.h"
#include "app/main_loop.h"
#include "playback/playback_clock.h"
#include "app/window_proc.h"
#include "common/error_text.h"
#include "editor/editor_frame.h"
#include "editor/curve_handles.h"
#include "editor/interface_context.h"
#include "editor/track_edit.h"
#include "editor/track_paint.h"
#include "editor/track_state.h"
#include "editor/track_window.h"
#include "editor/value_commands.h"
#include "editor/window_placement.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/interface_backend.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"
#include "scene/frame_reuse.h"
#include "scene/particle_cloud.h"
#include "timeline/pending_values.h"
#include "timeline/block_edit.h"
#include "timeline/keyframe_selection.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"
#include "bench_clock.h"
#include "bench_stats.h"

namespace {

const int kDefaultInterfaceFrames = 200;
const int kDefaultFullFrames = 12;
const int kWarmUpFrames = 5;
// The clock steps as at 30 frames a second through a three-minute piece.
const double kMusicLength = 180.0;
const double kStep = 1.0 / 30.0;
// Seconds of music played in Auto, and of idle passes timed by CPU.
const double kPlaySeconds = 10.0;
const double kIdleSeconds = 10.0;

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

// One pass as the main loop runs it once the clock is set (showFrame: the
// frame, the editor frame, the swap when something is new), with the GL
// work it queued finished; its wall time in ms, or -1 when the pass was not
// the kind measured. `presented` -1 leaves the swap unchecked.
double loopPass(const FrameRequest& request, FrameDraw expected, int presented) {
    const double start = nowMs();
    drainEvents();
    const PassOutcome pass = showFrame(request, false);
    glFinish();
    const double ms = nowMs() - start;
    if (!pass.ok) return -1.0;
    const char* kind = expected == FrameDraw::Full ? "full" : expected == FrameDraw::Draft ? "a draft" : "reused";
    if (pass.draw != expected) {
        std::fprintf(stderr, "editor-bench: a pass was not %s\n", kind);
        return -1.0;
    }
    if (presented >= 0 && pass.presented != (presented != 0)) {
        std::fprintf(stderr, "editor-bench: a %s pass was %s\n", kind, pass.presented ? "painted" : "not painted");
        return -1.0;
    }
    return ms;
}

FrameRequest pausedRequest(bool dragging) { return FrameRequest{FrameQuality::Auto, false, dragging, false}; }

double medianPass(FrameDraw kind, int frames) {
    std::vector<double> times;
    for (int i = 0; i < kWarmUpFrames / 2 + frames; ++i) {
        const bool warmUp = i < kWarmUpFrames / 2;
        if (kind == FrameDraw::Full) forgetShownFrame();
        // A slider dragged up and down through value 0 of the selected keyframe.
        if (kind == FrameDraw::Draft) setCurrentValue(0, 0.2f + 0.6f * (float)(i % 16) / 16.0f);
        // Drawn frames are always painted; a reused one, once the readout has
        // settled (two passes after the last drawn one), never is.
        const int presented = kind != FrameDraw::Reuse ? 1 : warmUp ? -1 : 0;
        const double ms = loopPass(pausedRequest(kind == FrameDraw::Draft), kind, presented);
        if (ms < 0.0) return -1.0;
        if (!warmUp) times.push_back(ms);
    }
    return median(times);
}

// Frames shown again and drafts against full frames, side by side in this run,
// at the selected keyframe's time, where its values shape the frame.
bool measureFrameReuse(int fullFrames, double* fullMs) {
    playbackClock.currentTime = currentKeyframeTime();
    const double full = medianPass(FrameDraw::Full, fullFrames);
    const double idle = medianPass(FrameDraw::Reuse, fullFrames * 4);
    const double drag = medianPass(FrameDraw::Draft, fullFrames * 2);
    if (full <= 0.0 || idle < 0.0 || drag < 0.0) return false;
    print("full_frame_ms", full);
    print("idle_frame_ms", idle);
    print("drag_frame_ms", drag);
    print("idle_to_full", idle / full, 4);
    print("drag_to_full", drag / full, 4);
    *fullMs = full;
    return true;
}

// Playing in Auto: the clock runs with the wall clock for `seconds` from the
// selected keyframe's time, every pass a draft of the share chosen for it.
// The first passes, while the share settles from the full frames' cost, are
// left out. The median share drawn goes to `steps`.
bool measurePlayback(double fullMs, double seconds, int* steps) {
    const int settling = 4;
    const double from = currentKeyframeTime();
    playbackClock.playing = 1.0f;
    std::vector<double> times, cpu, shares;
    double countedSince = 0.0;
    const double start = nowMs();
    for (int i = 0;; ++i) {
        const double elapsed = (nowMs() - start) / 1000.0;
        if (elapsed >= seconds && (int)times.size() >= 3) break;
        if (i == settling) countedSince = elapsed;
        playbackClock.currentTime = from + elapsed;
        const double cpuStart = selfCpuMs();
        const double ms = loopPass(FrameRequest{FrameQuality::Auto, true, false, false}, FrameDraw::Draft, 1);
        if (ms < 0.0) return false;
        if (i < settling) continue;
        times.push_back(ms);
        cpu.push_back(selfCpuMs() - cpuStart);
        shares.push_back(lastFrameReport().steps);
    }
    playbackClock.playing = 0.0f;
    const double played = (nowMs() - start) / 1000.0 - countedSince;
    const double frameMs = median(times);
    *steps = (int)median(shares);
    print("play_frame_ms", frameMs);
    print("play_frame_cpu_ms", median(cpu));
    print("play_to_full", frameMs / fullMs, 4);
    print("play_fps", (double)times.size() / played, 2);
    print("play_draft_steps", *steps, 0);
    return true;
}

// Mean luminance (Rec. 709 weights, 0..255) of what "renderTarget" holds.
double targetLuminance() {
    static ErrorText errorText;
    GLuint target = 0;
    if (findTexture("renderTarget", &target, errorText) != 0) return 0.0;
    std::vector<unsigned char> pixels((size_t)1200 * 675 * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, target);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    double sum = 0.0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        sum += 0.2126 * pixels[i] + 0.7152 * pixels[i + 1] + 0.0722 * pixels[i + 2];
    return sum / (double)(pixels.size() / 4);
}

// A draft's mean luminance over the full frame's at three times of the piece
// (with the shipped script): each ratio, and the one farthest from 1.
double draftLightRatio(int steps, const char* suffix) {
    const double times[] = {32.0, 96.0, 168.0};
    double worst = 1.0;
    for (double t : times) {
        playbackClock.currentTime = t;
        renderFrame((float)t);
        const double full = targetLuminance();
        renderDraftFrame((float)t, steps);
        const double draft = targetLuminance();
        const double ratio = full > 0.0 ? draft / full : 0.0;
        char name[64];
        std::snprintf(name, sizeof name, "draft_brightness_ratio%s_at_%.0f", suffix, t);
        print(name, ratio, 4);
        if (std::fabs(ratio - 1.0) > std::fabs(worst - 1.0)) worst = ratio;
    }
    forgetShownFrame();
    return worst;
}

void measureDraftLight(int playedSteps) {
    print("draft_brightness_ratio", draftLightRatio(playedSteps, ""), 4);
    print("draft_brightness_ratio_smallest_share", draftLightRatio(1, "_smallest_share"), 4);
}

// Paused with nothing changing, the passes exactly as the main loop runs them,
// rests included, for `seconds`: the process's CPU seconds per second. Every
// pass must reuse the frame.
bool measureIdleCpu(double seconds) {
    playbackClock.playing = 0.0f;
    for (int i = 0; i < kWarmUpFrames; ++i)
        if (loopPass(pausedRequest(false), i == 0 ? FrameDraw::Full : FrameDraw::Reuse, -1) < 0.0) return false;
    int passes = 0, painted = 0;
    const double cpuStart = selfCpuMs();
    const double start = nowMs();
    while (nowMs() - start < seconds * 1000.0) {
        beginPacedPass();
        drainEvents();
        const PassOutcome pass = showFrame(pausedRequest(false), true);
        if (!pass.ok || pass.draw != FrameDraw::Reuse) {
            std::fprintf(stderr, "editor-bench: an idle pass was not reused\n");
            return false;
        }
        ++passes;
        painted += pass.presented;
    }
    const double wall = nowMs() - start;
    print("idle_cpu_share", (selfCpuMs() - cpuStart) / wall, 4);
    print("idle_passes_per_second", passes * 1000.0 / wall, 1);
    print("idle_painted_passes", painted, 0);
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

// The pointer a frame sees in place of the system's: where it is, the left button.
struct MadeUpPointer {
    ImVec2 at;
    bool down;
};

// One interface frame around `draw`; returns the main thread's CPU time in it.
template <typename Draw>
double timedInterfaceFrame(Draw draw, const MadeUpPointer* pointer = nullptr) {
    interfaceBackendNewFrame();
    if (pointer != nullptr) {
        ImGui::GetIO().MousePos = pointer->at;
        ImGui::GetIO().MouseDown[0] = pointer->down;
    }
    ImGui::NewFrame();
    placeInterfaceWindows();
    double start = threadCpuMs();
    draw();
    double spent = threadCpuMs() - start;
    ImGui::EndFrame();
    ImGui::Render();
    return spent;
}

// The floor: the 18 curves of the list sampled and drawn across the display's
// width in an empty window.
void drawCurvesAlone(ImVec2 display) {
    bool visible[18];
    for (bool& v : visible) v = true;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(display.x, 300));
    ImGui::Begin("Curves alone");
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const TrackArea body{at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + 200)};
    const TrackView view = fitView(TrackView{0, 0}, kMusicLength, body.width());
    paintCurves(ImGui::GetWindowDrawList(), body, view, visible);
    ImGui::End();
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
        double spentFloor = timedInterfaceFrame([&] { drawCurvesAlone(display); });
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

// 10,000 keyframes over the piece, every value moving differently.
void tenThousandKeyframes() {
    timeLine.keyframes.clear();
    for (int k = 0; k < 10000; ++k) {
        Keyframe key;
        key.time = (float)(kMusicLength * k / 9999.0);
        for (int j = 0; j < 18; ++j) key.values[j] = 0.5f + 0.45f * (float)std::sin(0.7 * k + 1.3 * j);
        timeLine.keyframes.push_back(key);
    }
    selectKeyframe(0);
}

// The Track Window's and the floor's CPU a frame, in turns; `step` runs
// before each Track Window frame (a drag's move, or nothing); `pointer`,
// when given, is what the Track Window's frames see of the pointer.
template <typename Step>
void trackBesideFloor(int frames, Step step, std::vector<double>* track, std::vector<double>* floor,
                      const MadeUpPointer* pointer = nullptr) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        drainEvents();
        double spentTrack = timedInterfaceFrame(
            [&] {
                step(i);
                drawTrackWindow();
            },
            pointer);
        double spentFloor = timedInterfaceFrame([&] { drawCurvesAlone(display); });
        if (i < kWarmUpFrames) continue;
        track->push_back(spentTrack);
        floor->push_back(spentFloor);
    }
}

// Wall time of `edit` on a fresh copy of the 10,000, median of `runs`.
template <typename Edit>
double medianEdit(int runs, Edit edit) {
    std::vector<double> times;
    const std::vector<Keyframe> original = timeLine.keyframes;
    for (int r = 0; r < runs; ++r) {
        timeLine.keyframes = original;
        selectKeyframe(0);
        followTrackSelection();
        const double start = nowMs();
        edit();
        times.push_back(nowMs() - start);
    }
    timeLine.keyframes = original;
    selectKeyframe(0);
    return median(times);
}

// The Track Window with 10,000 keyframes: idle, dragging 1,000, and the
// edits that must fit in one interface frame (`interfaceFrameMs`).
void measureTrackAtScale(int frames, double interfaceFrameMs) {
    tenThousandKeyframes();
    track.tempo.bpm = 120;
    track.tempo.beatsPerBar = 4;
    std::vector<double> idle, idleFloor, drag, dragFloor;
    trackBesideFloor(frames, [](int) {}, &idle, &idleFloor);

    // Keyframes 4,000 to 4,999 selected and dragged, a pixel each frame, back and
    // forth. Their neighbours either side are first packed 0.01 s apart away from
    // them, so the block has about 8 s to move in: packed as evenly as the rest,
    // it could move only 0.008 s, and most frames would measure a drag that
    // moves nothing.
    for (int k = 3000; k < 4000; ++k) timeLine.keyframes[k].time = timeLine.keyframes[3000].time + 0.01f * (k - 3000);
    for (int k = 5999; k >= 5000; --k) timeLine.keyframes[k].time = timeLine.keyframes[5999].time - 0.01f * (5999 - k);
    followTrackSelection();
    selectOnly(&track.selection, timeLine.keyframes.size(), 4000);
    std::fill(track.selection.flags.begin() + 4000, track.selection.flags.begin() + 5000, 1);
    selectKeyframe(4000);
    track.selection.current = 4000;
    double at = timeLine.keyframes[4000].time;
    int framesMoved = 0;
    trackBesideFloor(
        frames,
        [&](int i) {
            const double pixel = track.view.secondsPerPixel > 0 ? track.view.secondsPerPixel : 0.1;
            const double moved = moveSelection(at, at + ((i / 20) % 2 ? -pixel : pixel), false);
            if (moved != 0.0 && i >= kWarmUpFrames) ++framesMoved;
            at += moved;
        },
        &drag, &dragFloor);
    if (framesMoved < frames) {
        std::fprintf(stderr, "editor-bench: the drag of 1,000 moved them in %d of %d frames\n", framesMoved, frames);
        std::exit(1);
    }

    const double floorMs = median(idleFloor);
    print("track_10k_idle_cpu_ms", median(idle));
    print("track_10k_drag_cpu_ms", median(drag));
    print("track_10k_floor_cpu_ms", floorMs);
    print("track_10k_idle_ratio", floorMs > 0 ? median(idle) / floorMs : 0.0);
    print("track_10k_drag_ratio", median(dragFloor) > 0 ? median(drag) / median(dragFloor) : 0.0);

    const int runs = 21;
    const double selectAllDrag = medianEdit(runs, [] {
        selectAllInTrack();
        moveSelection(timeLine.keyframes[5000].time, timeLine.keyframes[5000].time + 0.005, false);
    });
    const double boxAll = medianEdit(runs, [] {
        selectTimes(&track.selection, timeLine.keyframes, -1.0, kMusicLength + 1.0, false, currentKeyframe);
    });
    // A copy of 1,000 (every third keyframe from the start) pasted at 60 s:
    // the list is so dense that each lands within 0.01 s of one and takes its place.
    track.clip.clear();
    for (int k = 0; k < 1000; ++k) {
        Keyframe key = timeLine.keyframes[k * 3];
        key.time = (float)(timeLine.keyframes[k * 3].time - timeLine.keyframes[0].time);
        track.clip.push_back(key);
    }
    track.clipText.clear();
    playbackClock.currentTime = 60.0;
    const double paste = medianEdit(runs, [] { pasteAtPlayhead(true); });
    print("select_all_drag_ms", selectAllDrag);
    print("box_all_ms", boxAll);
    print("paste_1000_ms", paste);
    print("select_all_drag_to_frame", selectAllDrag / interfaceFrameMs, 4);
    print("box_all_to_frame", boxAll / interfaceFrameMs, 4);
    print("paste_1000_to_frame", paste / interfaceFrameMs, 4);
}

// The handles with the 10,000 keyframes and the 1,000 selected that
// measureTrackAtScale left: resting on one, dragging one, and a ramp. False
// when the drag did not move the 1,000 (the figure would measure nothing).
bool measureHandlesAtScale(int frames, double interfaceFrameMs) {
    const int first = 4000, count = 1000, pressed = 4500, value = 8;
    followTrackSelection();
    selectOnly(&track.selection, timeLine.keyframes.size(), first);
    std::fill(track.selection.flags.begin() + first, track.selection.flags.begin() + first + count, 1);
    selectKeyframe(first);
    track.selection.current = first;
    timedInterfaceFrame([] { drawTrackWindow(); });  // places the body the handles stand on
    MadeUpPointer pointer{handleScreenPlace(pressed, value), false};
    std::vector<double> idle, idleFloor, drag, dragFloor;
    trackBesideFloor(frames, [](int) {}, &idle, &idleFloor, &pointer);

    // A drag lives while its item is drawn in every frame: the floor's frames
    // come in blocks between drags, each drag pressed anew outside the timing.
    const std::vector<Keyframe> before = timeLine.keyframes;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float pressY = pointer.at.y;
    const int block = 20;
    int moved = -1;
    for (int b = 0; b * block < kWarmUpFrames + frames; ++b) {
        pointer.at.y = pressY;
        pointer.down = true;
        timedInterfaceFrame([] { drawTrackWindow(); }, &pointer);  // the press
        for (int i = 0; i < block; ++i) {
            // Up 10 pixels a pixel a frame, then down again.
            pointer.at.y = pressY - (float)(i < block / 2 ? i + 1 : block - 1 - i);
            drainEvents();
            const double spent = timedInterfaceFrame([] { drawTrackWindow(); }, &pointer);
            if (b * block + i >= kWarmUpFrames) drag.push_back(spent);
            if (b != 0 || i != block / 4) continue;
            moved = 0;
            for (int k = first; k < first + count; ++k)
                moved += std::memcmp(before[k].values, timeLine.keyframes[k].values, sizeof before[k].values) != 0;
        }
        pointer.down = false;
        timedInterfaceFrame([] { drawTrackWindow(); }, &pointer);  // the release
        for (int i = 0; i < block; ++i) {
            drainEvents();
            const double spent = timedInterfaceFrame([&] { drawCurvesAlone(display); });
            if (b * block + i >= kWarmUpFrames) dragFloor.push_back(spent);
        }
    }
    if (moved != count) {
        std::fprintf(stderr, "editor-bench: the handle's drag moved %d of the %d selected keyframes\n", moved, count);
        return false;
    }
    print("curve_handles_idle_cpu_ms", median(idle));
    print("curve_drag_1000_cpu_ms", median(drag));
    print("curve_handles_idle_ratio", median(idleFloor) > 0 ? median(idle) / median(idleFloor) : 0.0);
    print("curve_drag_1000_ratio", median(dragFloor) > 0 ? median(drag) / median(dragFloor) : 0.0);

    // Ramp over the 1,000, on a fresh copy each run.
    const std::vector<Keyframe> original = timeLine.keyframes;
    std::vector<double> ramps;
    for (int r = 0; r < 21; ++r) {
        timeLine.keyframes = original;
        const double start = nowMs();
        rampSelection(value);
        ramps.push_back(nowMs() - start);
    }
    const Keyframe& a = timeLine.keyframes[first];
    const Keyframe& z = timeLine.keyframes[first + count - 1];
    const Keyframe& m = timeLine.keyframes[pressed];
    const double line = a.values[value] + (m.time - a.time) / (z.time - a.time) * (z.values[value] - a.values[value]);
    if (std::fabs(m.values[value] - line) > 1e-5) {
        std::fprintf(stderr, "editor-bench: the ramp left the 1,000 off the line\n");
        return false;
    }
    timeLine.keyframes = original;
    print("ramp_1000_ms", median(ramps), 4);
    print("ramp_1000_to_frame", median(ramps) / interfaceFrameMs, 4);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int interfaceFrames = argc >= 2 ? std::max(1, std::atoi(argv[1])) : kDefaultInterfaceFrames;
    const int fullFrames = argc >= 3 ? std::max(1, std::atoi(argv[2])) : kDefaultFullFrames;
    const double playSeconds = argc >= 4 ? std::max(0.1, std::atof(argv[3])) : kPlaySeconds;
    const double idleSeconds = argc >= 5 ? std::max(0.1, std::atof(argv[4])) : kIdleSeconds;
    if (!startEditor()) return 1;

    // One real frame first, so that the preview's texture holds the cloud.
    renderFrame((float)playbackClock.currentTime);
    std::vector<double> cpu, wall;
    for (int i = 0; i < kWarmUpFrames + interfaceFrames; ++i) {
        drainEvents();
        stepClock();
        double wallStart = nowMs();
        double cpuStart = selfCpuMs();
        if (!drawEditorFrame()) return 1;
        swapMainWindow();
        glFinish();
        if (i < kWarmUpFrames) continue;
        cpu.push_back(selfCpuMs() - cpuStart);
        wall.push_back(nowMs() - wallStart);
    }

    std::vector<double> full, fullCpu;
    for (int i = 0; i < kWarmUpFrames / 2 + fullFrames; ++i) {
        double start = nowMs();
        double cpuStart = selfCpuMs();
        drainEvents();
        stepClock();
        renderFrame((float)playbackClock.currentTime);
        if (!drawEditorFrame()) return 1;
        swapMainWindow();
        glFinish();
        if (i < kWarmUpFrames / 2) continue;
        full.push_back(nowMs() - start);
        fullCpu.push_back(selfCpuMs() - cpuStart);
    }

    const double editorCpu = median(cpu);
    const double frameCpu = median(fullCpu);
    print("editor_frame_cpu_ms", editorCpu);
    print("editor_frame_ms", median(wall));
    print("frame_cpu_ms", frameCpu);
    print("frame_ms", median(full));
    print("ratio", editorCpu / frameCpu, 5);
    playbackClock.playing = 0.0f;
    double fullMs = 0.0;
    int playedSteps = 0;
    if (!measureFrameReuse(fullFrames, &fullMs)) return 1;
    if (!measurePlayback(fullMs, playSeconds, &playedSteps)) return 1;
    measureDraftLight(playedSteps);
    measureTrackWindow(interfaceFrames);
    measureTrackAtScale(interfaceFrames, median(wall));
    if (!measureHandlesAtScale(interfaceFrames, median(wall))) return 1;
    // Last: by now the waveform's worker has ended, as it has in an editor left alone.
    if (!measureIdleCpu(idleSeconds)) return 1;
    destroyInterfaceContext();
    destroyMainWindow();
    return 0;
}
