// reload-bench: what live editing costs a frame, in one run.
//
// Run from the demo folder under a display (xvfb-run here). The demo's
// "shaders/" and "textures/" are copied into a scratch folder, which the run
// works in and watches as the editor does, so the demo's files are never
// touched. The window, resources and cloud are made with the program's own
// functions; each frame is the editor's demonstration pass (renderFrame
// into the 1200 x 675 preview area, swap, glFinish). Rounds of four frames,
// side by side:
//   unwatched  renderFrame alone: the floor for the watch;
//   idle       the live-reload poll with nothing saved, then the frame;
//   shader     "main.flsl" written again just before, a comment with the
//              round's number added, so that no shader cache of the driver
//              can serve it: the poll compiles it, links "main.gprg" again,
//              then the frame draws with the new program;
//   image      "code.png" written again: decoded, premultiplied, mipmapped.
// The saves themselves are not timed: the user's editor makes them.
// Output: one "name: value" line each (medians; _ms milliseconds, _us
// microseconds):
//   frame_ms               idle frame, the normal editor frame with the watch on
//   unwatched_frame_ms     the same frame with no poll at all
//   reload_frame_ms        a frame with a shader reload
//   image_reload_frame_ms  a frame with an image reload
//   frame_cpu_ms, reload_frame_cpu_ms, image_reload_frame_cpu_ms
//                          the process's CPU time over those frames, steadier
//                          on a shared machine
//   reload_ms, image_reload_ms  the poll alone in those frames
//   idle_poll_us           one poll with nothing saved
#include <GL/gl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/live_reload.h"
#include "playback/playback_clock.h"
#include "app/window_proc.h"
#include "bench_clock.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/reload_log.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"
#include "scene/particle_cloud.h"
#include "timeline/timeline.h"

namespace {

const int kRounds = 7;
const int kIdlePolls = 2000;

bool run(const std::vector<std::string>& args) {
    int status = -1;
    runCollectingOutput(args, "", 2, nullptr, &status);
    return status == 0;
}

bool readAll(const char* path, std::string* bytes) {
    FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes->append(chunk, n);
    std::fclose(in);
    return true;
}

// Written in place, as an editor's save does.
bool writeAll(const char* path, const std::string& bytes) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

// The file's bytes written again.
bool rewrite(const char* path) {
    std::string bytes;
    return readAll(path, &bytes) && writeAll(path, bytes);
}

// The shader as it was, with a comment that differs in every round.
bool rewriteShader(const char* path, const std::string& original, int round) {
    return writeAll(path, original + "\n// reload-bench round " + std::to_string(round) + "\n");
}

void drawFrame() {
    renderFrame((float)playbackClock.currentTime);
    swapMainWindow();
    glFinish();
}

struct Timed {
    double frame;
    double poll;
    double cpu;  // the whole process's CPU time over the frame, llvmpipe's threads included
};

template <typename Before>
Timed timeFrame(bool poll, Before before) {
    before();
    double cpuStart = selfCpuMs();
    double start = nowMs();
    if (poll) pollLiveReload();
    double polled = nowMs();
    drawFrame();
    return {nowMs() - start, polled - start, selfCpuMs() - cpuStart};
}

}  // namespace

int main() {
    char scratch[] = "/tmp/reload-bench-XXXXXX";
    if (!mkdtemp(scratch) || !run({"cp", "-r", "shaders", "textures", scratch}) || chdir(scratch) != 0) {
        std::fprintf(stderr, "reload-bench: run it from the demo folder (shaders/, textures/)\n");
        return 1;
    }
    const char* step = nullptr;
    if (!createMainWindow(WindowStyle::Editor, &step)) {
        std::fprintf(stderr, "reload-bench: no window (%s); run it under a display\n", step ? step : "?");
        return 1;
    }
    ClientRect rect = mainWindowClientRect();
    resizeClientArea(rect.right - rect.left, rect.bottom - rect.top);
    static ErrorText errorText;
    if (loadGLEntryPoints(errorText, sizeof errorText) || loadShaders(errorText) || loadTextures(errorText)) {
        std::fprintf(stderr, "reload-bench: %s\n", errorText);
        return 1;
    }
    buildParticleCloud();
    playbackClock.editorMode = true;
    playbackClock.musicLength = 180.0;
    playbackClock.currentTime = 30.0;
    appendDefaultKeyframes(180.0f);
    startLiveReload();
    drawFrame();  // the first draw builds the programs' code in the driver
    drawFrame();

    std::string mainShader;
    if (!readAll("shaders/main.flsl", &mainShader)) {
        std::fprintf(stderr, "reload-bench: shaders/main.flsl cannot be read\n");
        return 1;
    }
    std::vector<double> unwatched, idle, shader, image, shaderPoll, imagePoll, idleCpu, shaderCpu, imageCpu;
    auto nothing = [] {};
    for (int round = 0; round < kRounds; ++round) {
        unwatched.push_back(timeFrame(false, nothing).frame);
        Timed t = timeFrame(true, nothing);
        idle.push_back(t.frame);
        idleCpu.push_back(t.cpu);
        t = timeFrame(true, [&] { rewriteShader("shaders/main.flsl", mainShader, round); });
        shader.push_back(t.frame);
        shaderPoll.push_back(t.poll);
        shaderCpu.push_back(t.cpu);
        t = timeFrame(true, [] { rewrite("textures/code.png"); });
        image.push_back(t.frame);
        imagePoll.push_back(t.poll);
        imageCpu.push_back(t.cpu);
    }
    std::vector<double> polls;
    for (int i = 0; i < kIdlePolls; ++i) {
        double start = nowMs();
        pollLiveReload();
        polls.push_back((nowMs() - start) * 1000.0);
    }
    if (!reloadLogEntries().empty()) {
        std::fprintf(stderr, "reload-bench: a reload failed: %s\n", reloadLogEntries()[0].text.c_str());
        return 1;
    }

    printFigure("frame_ms", median(idle), 3);
    printFigure("unwatched_frame_ms", median(unwatched), 3);
    printFigure("reload_frame_ms", median(shader), 3);
    printFigure("image_reload_frame_ms", median(image), 3);
    printFigure("frame_cpu_ms", median(idleCpu), 3);
    printFigure("reload_frame_cpu_ms", median(shaderCpu), 3);
    printFigure("image_reload_frame_cpu_ms", median(imageCpu), 3);
    printFigure("reload_ms", median(shaderPoll), 3);
    printFigure("image_reload_ms", median(imagePoll), 3);
    printFigure("idle_poll_us", median(polls), 3);
    destroyMainWindow();
    run({"rm", "-rf", scratch});
    return 0;
}
