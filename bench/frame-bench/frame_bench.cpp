// frame-bench: the player's start-up and frames beside a floor, in one run.
//
// Run from the demo folder under a display (xvfb-run here). It re-executes
// itself once per measurement, so that each starts cold and has its own peak
// memory:
//   program  the player's start-up, step by step with the same functions the
//            program calls (window, entry points, shaders, textures, interface
//            context, cloud, music and script), then its frames (events,
//            pending values, clock, renderFrame, swap);
//   floor    the least that shows the same cloud: the same window and context,
//            the two buffers stored once by generating each layer straight
//            into mapped buffer memory, and the same 4,096,000 points drawn
//            with a pass-through program and the same blending;
//   noise    makeNoise2D and makeNoise3D alone, to split the texture step;
//   cloud    the cloud's generation alone (no GL), to split the cloud step.
// The program and the floor run once more, for two frames, with Mesa's
// software renderer rasterising on the calling thread (LP_NUM_THREADS=0).
// Threaded, it queues finished bins of points (about 36 MB each) for its
// rasteriser threads, and how many wait at once depends on how far the main
// thread runs ahead of them, so peak_rss_mb wanders by such steps from run to
// run; the serial_ figures leave that queue out and show what each process
// itself holds.
// Times count from just before the measurement's process is started to the
// end of the first presented frame; the *_cpu_ figures are the process's CPU
// time (all threads) over the same spans, steadier on a shared machine.
// Output: one "name: value" line each.
#include <GL/gl.h>
#include <GL/glext.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/music.h"
#include "app/playback_clock.h"
#include "app/window_proc.h"
#include "common/error_text.h"
#include "editor/interface_context.h"
#include "gpu/gl_entry_points.h"
#include "gpu/noise.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene/cloud_generator.h"
#include "scene/frame_renderer.h"
#include "scene/particle_cloud.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "bench_clock.h"
#include "bench_process.h"
#include "timeline/timeline.h"

namespace {

const int kDefaultFrames = 12;

double peakRssMb() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)usage.ru_maxrss / 1024.0;
}

// Resident memory now (VmRSS), to see what one step adds.
double currentRssMb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, status)) {
        if (!std::strncmp(line, "VmRSS:", 6)) kb = std::atof(line + 6);
    }
    std::fclose(status);
    return kb / 1024.0;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void print(const char* name, double value) { std::printf("%s: %.2f\n", name, value); }

bool makeWindow() {
    const char* step = nullptr;
    if (!createMainWindow(WindowStyle::Player, &step)) {
        std::fprintf(stderr, "frame-bench: no window (%s); run it under a display\n", step ? step : "?");
        return false;
    }
    ClientRect rect = mainWindowClientRect();
    resizeClientArea(rect.right - rect.left, rect.bottom - rect.top);
    hideCursor();
    return true;
}

// One pass of the player's main loop.
void playerFrame() {
    WindowEvent event;
    while (pollWindowEvent(&event)) windowProcedure(event);
    applyPendingValues();
    playbackClock.currentTime = musicTime();
    renderFrame((float)playbackClock.currentTime);
    swapMainWindow();
}

// Wall and CPU time of each of `frames` frames drawn by `drawFrame`, the
// first measured from the end of start-up.
struct FrameTimes {
    std::vector<double> wall, cpu;
};

template <typename DrawFrame>
FrameTimes timeFrames(int frames, double startupEnd, double startupCpu, DrawFrame drawFrame) {
    FrameTimes times;
    double previous = startupEnd;
    double previousCpu = startupCpu;
    for (int i = 0; i < frames; ++i) {
        drawFrame();
        double now = nowMs();
        double cpu = selfCpuMs();
        times.wall.push_back(now - previous);
        times.cpu.push_back(cpu - previousCpu);
        previous = now;
        previousCpu = cpu;
    }
    return times;
}

int runProgram(double start, int frames) {
    double t = nowMs();
    if (!makeWindow()) return 1;
    static ErrorText errorText;
    if (loadGLEntryPoints(errorText, sizeof errorText) != 0) {
        std::fprintf(stderr, "frame-bench: %s\n", errorText);
        return 1;
    }
    double window = nowMs() - t;

    t = nowMs();
    if (loadShaders(errorText) != 0) {
        std::fprintf(stderr, "frame-bench: Shader Manager Load: %s\n", errorText);
        return 1;
    }
    double shaders = nowMs() - t;
    t = nowMs();
    if (loadTextures(errorText) != 0) {
        std::fprintf(stderr, "frame-bench: Texture Manager Load: %s\n", errorText);
        return 1;
    }
    double textures = nowMs() - t;
    t = nowMs();
    createInterfaceContext(false);
    double interface = nowMs() - t;
    double rssBefore = currentRssMb();
    t = nowMs();
    buildParticleCloud();
    double build = nowMs() - t;
    double cloudRss = currentRssMb() - rssBefore;

    t = nowMs();
    startMusic("music.mp3");
    playbackClock.musicLength = musicLengthSeconds();
    appendDefaultKeyframes((float)playbackClock.musicLength);
    loadScriptFile("script.txt");
    double music = nowMs() - t;

    t = nowMs();
    playerFrame();
    glFinish();
    double end = nowMs();
    double firstDraw = end - t;

    double startupCpu = selfCpuMs();
    FrameTimes times = timeFrames(frames, end, startupCpu, [] { playerFrame(); });

    print("first_frame_ms", end - start);
    print("window_ms", window);
    print("shaders_ms", shaders);
    print("textures_ms", textures);
    print("interface_ms", interface);
    print("build_ms", build);
    print("build_rss_mb", cloudRss);
    print("music_ms", music);
    print("first_draw_ms", firstDraw);
    print("first_frame_cpu_ms", startupCpu);
    print("frame_ms", median(times.wall));
    print("frame_cpu_ms", median(times.cpu));
    print("peak_rss_mb", peakRssMb());
    destroyInterfaceContext();
    destroyMainWindow();
    return 0;
}

const char* const kFloorVertex =
    "#version 330 compatibility\n"
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 1) in vec4 colour;\n"
    "out vec4 pointColour;\n"
    "void main() { gl_Position = vec4(position, 1.0); pointColour = colour; }\n";
const char* const kFloorFragment =
    "#version 330 compatibility\n"
    "in vec4 pointColour;\n"
    "out vec4 fragment;\n"
    "void main() { fragment = pointColour; }\n";

GLuint floorShader(GLenum type, const char* source) {
    GLuint shader = ep::glCreateShader(type);
    ep::glShaderSource(shader, 1, &source, nullptr);
    ep::glCompileShader(shader);
    return shader;
}

void floorFrame(GLuint vertexArray) {
    glDisable(GL_BLEND);
    glClearColor(0.35f, 0.25f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ep::glBindVertexArray(vertexArray);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_POINTS, 0, kCloudPointCount);
    ep::glBindVertexArray(0);
    swapMainWindow();
}

int runFloor(double start, int frames) {
    if (!makeWindow()) return 1;
    static ErrorText errorText;
    if (loadGLEntryPoints(errorText, sizeof errorText) != 0) {
        std::fprintf(stderr, "frame-bench: %s\n", errorText);
        return 1;
    }
    auto mapRange = (PFNGLMAPBUFFERRANGEPROC)glProcAddress("glMapBufferRange");
    auto unmap = (PFNGLUNMAPBUFFERPROC)glProcAddress("glUnmapBuffer");
    if (!mapRange || !unmap) {
        std::fprintf(stderr, "frame-bench: no glMapBufferRange\n");
        return 1;
    }
    GLuint program = ep::glCreateProgram();
    ep::glAttachShader(program, floorShader(GL_VERTEX_SHADER, kFloorVertex));
    ep::glAttachShader(program, floorShader(GL_FRAGMENT_SHADER, kFloorFragment));
    ep::glLinkProgram(program);
    ep::glUseProgram(program);

    double rssBefore = currentRssMb();
    double t = nowMs();
    const GLsizeiptr positionBytes = (GLsizeiptr)kCloudPointCount * kCloudPositionFloats * sizeof(float);
    const GLsizeiptr colourBytes = (GLsizeiptr)kCloudPointCount * kCloudColourFloats * sizeof(float);
    GLuint vertexArray = 0;
    GLuint buffers[2] = {0, 0};
    ep::glGenVertexArrays(1, &vertexArray);
    ep::glBindVertexArray(vertexArray);
    ep::glGenBuffers(2, buffers);
    ep::glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    ep::glBufferData(GL_ARRAY_BUFFER, positionBytes, nullptr, GL_STATIC_DRAW);
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    float* positions = (float*)mapRange(GL_ARRAY_BUFFER, 0, positionBytes, access);
    ep::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    ep::glEnableVertexAttribArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    ep::glBufferData(GL_ARRAY_BUFFER, colourBytes, nullptr, GL_STATIC_DRAW);
    float* colours = (float*)mapRange(GL_ARRAY_BUFFER, 0, colourBytes, access);
    ep::glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    ep::glEnableVertexAttribArray(1);
    uint32_t state = kCloudSeed;
    for (int a = 0; a < kCloudSide; ++a) {
        generateCloudLayer(a, &state, positions + (size_t)a * kCloudLayerPoints * kCloudPositionFloats,
                           colours + (size_t)a * kCloudLayerPoints * kCloudColourFloats);
    }
    unmap(GL_ARRAY_BUFFER);
    ep::glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    unmap(GL_ARRAY_BUFFER);
    ep::glBindVertexArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, 0);
    double upload = nowMs() - t;
    double cloudRss = currentRssMb() - rssBefore;

    floorFrame(vertexArray);
    glFinish();
    double end = nowMs();
    double startupCpu = selfCpuMs();
    FrameTimes times = timeFrames(frames, end, startupCpu, [&] { floorFrame(vertexArray); });
    print("first_frame_ms", end - start);
    print("build_ms", upload);
    print("build_rss_mb", cloudRss);
    print("first_frame_cpu_ms", startupCpu);
    print("frame_ms", median(times.wall));
    print("frame_cpu_ms", median(times.cpu));
    print("peak_rss_mb", peakRssMb());
    destroyMainWindow();
    return 0;
}

int runNoise() {
    double t = nowMs();
    makeNoise2D();
    makeNoise3D();
    print("noise_ms", nowMs() - t);
    return 0;
}

// The cloud step's host work: every layer generated into one reusable layer.
int runCloud() {
    static float positions[kCloudLayerPoints * kCloudPositionFloats];
    static float colours[kCloudLayerPoints * kCloudColourFloats];
    double t = nowMs();
    uint32_t state = kCloudSeed;
    for (int a = 0; a < kCloudSide; ++a) generateCloudLayer(a, &state, positions, colours);
    double elapsed = nowMs() - t;
    print("cloud_ms", elapsed);
    if (state != 1047756520u) std::fprintf(stderr, "frame-bench: unexpected final generator state %u\n", state);
    return 0;
}

// Runs this program in `mode` and collects its "name: value" lines.
// `serial` runs it with the software renderer's rasteriser threads off.
bool measure(const char* self, const char* mode, int frames, bool serial, std::map<std::string, double>* out) {
    char startText[64];
    std::snprintf(startText, sizeof startText, "%.6f", nowMs());
    int status = 0;
    std::string text = runCollectingOutput({self, mode, startText, std::to_string(frames)}, "", 1,
                                           serial ? "LP_NUM_THREADS=0" : nullptr, &status);
    if (status != 0) {
        std::fprintf(stderr, "frame-bench: the %s measurement failed\n", mode);
        return false;
    }
    *out = parseFigures(text);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && argv[1][0] == '-' && argv[1][1] == '-') {
        const char* mode = argv[1] + 2;
        double start = argc >= 3 ? std::atof(argv[2]) : nowMs();
        int frames = argc >= 4 ? std::atoi(argv[3]) : kDefaultFrames;
        if (!std::strcmp(mode, "program")) return runProgram(start, frames);
        if (!std::strcmp(mode, "floor")) return runFloor(start, frames);
        if (!std::strcmp(mode, "noise")) return runNoise();
        if (!std::strcmp(mode, "cloud")) return runCloud();
        std::fprintf(stderr, "frame-bench: unknown mode %s\n", argv[1]);
        return 2;
    }
    int frames = argc >= 2 ? std::atoi(argv[1]) : kDefaultFrames;
    if (frames < 1) frames = kDefaultFrames;

    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';

    std::map<std::string, double> program, floor, noise, cloud, serialProgram, serialFloor;
    const int kSerialFrames = 2;
    if (!measure(self, "--noise", frames, false, &noise) || !measure(self, "--cloud", frames, false, &cloud) ||
        !measure(self, "--floor", frames, false, &floor) || !measure(self, "--program", frames, false, &program) ||
        !measure(self, "--floor", kSerialFrames, true, &serialFloor) ||
        !measure(self, "--program", kSerialFrames, true, &serialProgram))
        return 1;

    double images = program["textures_ms"] - noise["noise_ms"];
    double upload = program["build_ms"] - cloud["cloud_ms"];
    print("first_frame_ms", program["first_frame_ms"]);
    print("window_ms", program["window_ms"]);
    print("shaders_ms", program["shaders_ms"]);
    print("noise_ms", noise["noise_ms"]);
    print("images_ms", images > 0 ? images : 0.0);
    print("interface_ms", program["interface_ms"]);
    print("cloud_ms", cloud["cloud_ms"]);
    print("upload_ms", upload > 0 ? upload : 0.0);
    print("music_ms", program["music_ms"]);
    print("first_draw_ms", program["first_draw_ms"]);
    print("floor_first_frame_ms", floor["first_frame_ms"]);
    print("floor_upload_ms", floor["build_ms"]);
    print("cloud_rss_mb", program["build_rss_mb"]);
    print("floor_cloud_rss_mb", floor["build_rss_mb"]);
    print("first_frame_ratio", program["first_frame_ms"] / floor["first_frame_ms"]);
    print("first_frame_cpu_ms", program["first_frame_cpu_ms"]);
    print("floor_first_frame_cpu_ms", floor["first_frame_cpu_ms"]);
    print("first_frame_cpu_ratio", program["first_frame_cpu_ms"] / floor["first_frame_cpu_ms"]);
    print("frame_ms", program["frame_ms"]);
    print("floor_frame_ms", floor["frame_ms"]);
    print("frame_ratio", program["frame_ms"] / floor["frame_ms"]);
    print("frame_cpu_ms", program["frame_cpu_ms"]);
    print("floor_frame_cpu_ms", floor["frame_cpu_ms"]);
    print("frame_cpu_ratio", program["frame_cpu_ms"] / floor["frame_cpu_ms"]);
    print("peak_rss_mb", program["peak_rss_mb"]);
    print("floor_peak_rss_mb", floor["peak_rss_mb"]);
    print("serial_peak_rss_mb", serialProgram["peak_rss_mb"]);
    print("floor_serial_peak_rss_mb", serialFloor["peak_rss_mb"]);
    return 0;
}
