// frame-bench: the player's start-up and frames beside floors that do the
// same drawing with less, in one run.
//
// Run from the demo folder under a display (xvfb-run here). Each measurement
// is a process of its own (this program re-executed), so that each starts
// cold and has its own peak memory:
//   frames   one process that starts as the player does and, at the middle of
//            every section of the shipped piece, draws in turn the player's
//            frame (events, pending values, renderFrame, swap), the
//            same-picture floor's (same_picture_floor.h: that very frame with
//            the cloud's vertex outputs at that time captured beforehand,
//            outside the timing, and passed through) and the camera-only
//            floor's (bench_floor.h: the same points through the same camera,
//            a pass-through colour, no overlays), several rounds, each round
//            beginning with the next side, each frame finished (glFinish)
//            before the next begins. Alternating keeps a shared machine's
//            changing load out of the ratios: each piece time's ratio is the
//            median over the rounds of the two sides' frames in one round.
//            Once per run, before the timing, the player's picture and the
//            same-picture floor's at one time are read back and compared
//            (floor_picture_max_diff: the largest difference of any channel);
//   program  the player's start-up, step by step with the functions the
//            program calls (window, entry points, shaders, textures, interface
//            context, cloud, music and script), to its first presented frame;
//   floor    the least that shows the same cloud from a cold start: the same
//            window and context, the floor program, the two buffers filled by
//            generating each layer straight into mapped buffer memory, and its
//            first frame; program and floor starts alternate, three of each
//            (or as many as the second argument says);
//   noise    makeNoise2D and makeNoise3D alone, to split the texture step;
//   cloud    the cloud's generation alone (no GL), to split the cloud step.
// Program and floor start once more, each drawing two frames more, with Mesa's
// software renderer rasterising on the calling thread (LP_NUM_THREADS=0).
// Threaded, it queues finished bins of points (about 36 MB each) for its
// rasteriser threads, and how many wait at once depends on how far the main
// thread runs ahead of them, so peak_rss_mb wanders by such steps from run to
// run; the serial_ figures leave that queue out and show what each process
// itself holds.
// Start-up times count from just before the process is started to the end of
// its first presented frame. Frame times are wall time and the process's CPU
// time (all threads: llvmpipe rasterises on its own). Every difference is
// printed as measured, negative or not.
//
// Arguments: [rounds per piece time, default 5] [cold starts of each side,
// default 3] [piece times, default every section's]. A smoke run takes one
// round, one cold start and two piece times: every step still runs, and the
// figures across piece times still have two to compare. Output: "name: value"
// lines.
#include <GL/gl.h>
#include <GL/glext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "playback/music.h"
#include "gpu/gl_entry_points.h"
#include "gpu/noise.h"
#include "scene/cloud_generator.h"
#include "scene/particle_cloud.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"
#include "bench_clock.h"
#include "bench_floor.h"
#include "bench_player.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "same_picture_floor.h"

namespace {

const int kDefaultRounds = 5;
const int kDefaultColdStarts = 3;
const int kSerialFrames = 2;

// The program's cold start to its first presented frame, then `frames` more.
int runProgram(double start, int frames) {
    double t = nowMs();
    if (!openPlayerWindow("frame-bench")) return 1;
    double window = nowMs() - t;
    std::map<std::string, double> phases;
    if (!loadPlayerContent("frame-bench", &phases)) return 1;

    t = nowMs();
    startMusic("music.mp3");
    playbackClock.musicLength = musicLengthSeconds();
    appendDefaultKeyframes((float)playbackClock.musicLength);
    loadScriptFile("script.txt");
    double music = nowMs() - t;

    t = nowMs();
    playerFrame(musicTime());
    glFinish();
    double end = nowMs();
    double firstCpu = selfCpuMs();
    for (int i = 0; i < frames; ++i) playerFrame(musicTime());
    glFinish();

    printFigure("first_frame_ms", end - start);
    printFigure("first_frame_cpu_ms", firstCpu);
    printFigure("window_ms", window);
    for (const auto& phase : phases) printFigure(phase.first.c_str(), phase.second);
    printFigure("music_ms", music);
    printFigure("first_draw_ms", end - t);
    printFigure("peak_rss_mb", peakRssMb());
    closePlayer();
    return 0;
}

// The two buffers of the cloud, each layer generated straight into mapped
// buffer memory: the least a program can do to hold the cloud for drawing.
bool storeFloorCloud(GLuint* vertexArray) {
    auto mapRange = (PFNGLMAPBUFFERRANGEPROC)glProcAddress("glMapBufferRange");
    auto unmap = (PFNGLUNMAPBUFFERPROC)glProcAddress("glUnmapBuffer");
    if (!mapRange || !unmap) {
        std::fprintf(stderr, "frame-bench: no glMapBufferRange\n");
        return false;
    }
    const GLsizeiptr positionBytes = (GLsizeiptr)kCloudPointCount * kCloudPositionFloats * sizeof(float);
    const GLsizeiptr colourBytes = (GLsizeiptr)kCloudPointCount * kCloudColourFloats * sizeof(float);
    GLuint buffers[2] = {0, 0};
    ep::glGenVertexArrays(1, vertexArray);
    ep::glBindVertexArray(*vertexArray);
    ep::glGenBuffers(2, buffers);
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    ep::glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    ep::glBufferData(GL_ARRAY_BUFFER, positionBytes, nullptr, GL_STATIC_DRAW);
    float* positions = (float*)mapRange(GL_ARRAY_BUFFER, 0, positionBytes, access);
    ep::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    ep::glEnableVertexAttribArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    ep::glBufferData(GL_ARRAY_BUFFER, colourBytes, nullptr, GL_STATIC_DRAW);
    float* colours = (float*)mapRange(GL_ARRAY_BUFFER, 0, colourBytes, access);
    ep::glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    ep::glEnableVertexAttribArray(1);
    if (!positions || !colours) {
        std::fprintf(stderr, "frame-bench: the cloud's buffers do not map\n");
        return false;
    }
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
    return true;
}

// The floor's cold start to its first presented frame (the camera of the
// piece's start, from "script.txt"), then `frames` more.
int runFloor(double start, int frames) {
    if (!openPlayerWindow("frame-bench")) return 1;
    GLuint program = buildFloorProgram();
    if (program == 0) return 1;
    loadScriptFile("script.txt");
    double rssBefore = currentRssMb();
    double t = nowMs();
    GLuint vertexArray = 0;
    if (!storeFloorCloud(&vertexArray)) return 1;
    double upload = nowMs() - t;
    double cloudRss = currentRssMb() - rssBefore;

    drawCloudWith(program, vertexArray, 0.0f);
    swapMainWindow();
    glFinish();
    double end = nowMs();
    double firstCpu = selfCpuMs();
    for (int i = 0; i < frames; ++i) {
        drawCloudWith(program, vertexArray, 0.0f);
        swapMainWindow();
    }
    glFinish();
    printFigure("first_frame_ms", end - start);
    printFigure("first_frame_cpu_ms", firstCpu);
    printFigure("build_ms", upload);
    printFigure("build_rss_mb", cloudRss);
    printFigure("peak_rss_mb", peakRssMb());
    destroyMainWindow();
    return 0;
}

struct FrameCost {
    double wallMs, cpuMs;
};

// One frame drawn and presented by `draw`, finished before the clocks stop.
template <typename Draw>
FrameCost timeFrame(Draw draw) {
    double wall = nowMs();
    double cpu = selfCpuMs();
    draw();
    glFinish();
    return {nowMs() - wall, selfCpuMs() - cpu};
}

// One side's frames at every piece time, in the order they were drawn.
struct Side {
    std::vector<double> wall, cpu;
    std::vector<std::vector<FrameCost>> at;  // per piece time, per round
};

// At each piece time, the median over the rounds of `over`'s frame against
// `under`'s in the same round (drawn side by side, so under the same load).
std::vector<double> roundRatiosAt(const Side& over, const Side& under, bool cpu) {
    std::vector<double> ratios;
    for (size_t i = 0; i < over.at.size(); ++i) {
        std::vector<double> rounds;
        for (size_t r = 0; r < over.at[i].size(); ++r) {
            const FrameCost& a = over.at[i][r];
            const FrameCost& b = under.at[i][r];
            rounds.push_back(cpu ? a.cpuMs / b.cpuMs : a.wallMs / b.wallMs);
        }
        ratios.push_back(median(rounds));
    }
    return ratios;
}

void addFrames(Side* side, const std::vector<FrameCost>& at) {
    for (const FrameCost& cost : at) side->wall.push_back(cost.wallMs), side->cpu.push_back(cost.cpuMs);
    side->at.push_back(at);
}

// The time the pictures are compared at: both credits and the vignette over
// a cloud of the outro.
const double kPictureCheckSeconds = 164.5;

// The player's picture and the same-picture floor's at one time, read back
// before they are presented: the largest difference of any channel.
int floorPictureDifference(SamePictureFloor* floor, double t) {
    floor->capture((float)t);
    playbackClock.currentTime = t;
    renderFrame((float)t);
    std::vector<uint8_t> player = readBackFrame();
    swapMainWindow();
    std::vector<uint8_t> drawn;
    floor->drawInstead([&] {
        renderFrame((float)t);
        drawn = readBackFrame();
    });
    swapMainWindow();
    return largestChannelDifference(player, drawn);
}

// The player's frames against two floors, alternating, at every piece time:
// the same picture drawn from the cloud's captured vertex outputs, and the
// camera-only floor of bench_floor.h.
int runFrames(int rounds, size_t timeCount) {
    std::map<std::string, double> phases;
    if (!openPlayerWindow("frame-bench") || !loadPlayerContent("frame-bench", &phases) ||
        !loadPlayerKeyframes("frame-bench"))
        return 1;
    SamePictureFloor floor;
    GLuint cameraFloor = buildFloorProgram();
    if (!floor.build() || cameraFloor == 0) return 1;
    auto cameraFloorFrame = [cameraFloor](double t) {
        drainWindowEvents();
        drawCloudWith(cameraFloor, particleCloud.vertexArray, (float)t);
        swapMainWindow();
    };

    printFigure("floor_picture_max_diff", floorPictureDifference(&floor, kPictureCheckSeconds), 0);
    printFigure("floor_picture_at_s", kPictureCheckSeconds, 1);

    // All programs warmed at the first time before any is timed.
    std::vector<float> times = pieceTimes();
    if (timeCount > 0 && timeCount < times.size()) times.resize(timeCount);
    floor.capture(times[0]);
    timeFrame([&] { playerFrame(times[0]); });
    timeFrame([&] { floor.frame(times[0]); });
    timeFrame([&] { cameraFloorFrame(times[0]); });

    Side player, same, camera;
    for (float t : times) {
        floor.capture(t);
        std::vector<FrameCost> playerAt, sameAt, cameraAt;
        for (int r = 0; r < rounds; ++r) {
            // Each round starts with another side, so none always follows the capture.
            for (int turn = 0; turn < 3; ++turn) {
                int side = (turn + r) % 3;
                if (side == 0) playerAt.push_back(timeFrame([&] { playerFrame(t); }));
                if (side == 1) sameAt.push_back(timeFrame([&] { floor.frame(t); }));
                if (side == 2) cameraAt.push_back(timeFrame([&] { cameraFloorFrame(t); }));
            }
        }
        addFrames(&player, playerAt);
        addFrames(&same, sameAt);
        addFrames(&camera, cameraAt);
    }
    std::vector<double> ratios = roundRatiosAt(player, same, false);
    std::vector<double> cpuRatios = roundRatiosAt(player, same, true);
    std::vector<double> cameraRatios = roundRatiosAt(player, camera, false);
    for (size_t i = 0; i < times.size(); ++i) {
        std::printf("frame_ratio_at_%g: %.2f\n", times[i], ratios[i]);
        std::printf("frame_cpu_ratio_at_%g: %.2f\n", times[i], cpuRatios[i]);
        std::printf("camera_floor_ratio_at_%g: %.2f\n", times[i], cameraRatios[i]);
    }
    printFigure("frame_ratio", median(ratios));
    printFigure("frame_ratio_max", largest(ratios));
    printFigure("frame_ms", median(player.wall));
    printFigure("floor_frame_ms", median(same.wall));
    printFigure("frame_cpu_ratio", median(cpuRatios));
    printFigure("frame_cpu_ratio_max", largest(cpuRatios));
    printFigure("frame_cpu_ms", median(player.cpu));
    printFigure("floor_frame_cpu_ms", median(same.cpu));
    printFigure("camera_floor_ratio", median(cameraRatios));
    printFigure("camera_floor_ratio_max", largest(cameraRatios));
    printFigure("camera_floor_frame_ms", median(camera.wall));
    closePlayer();
    return 0;
}

int runNoise() {
    double t = nowMs();
    makeNoise2D();
    makeNoise3D();
    printFigure("noise_ms", nowMs() - t);
    return 0;
}

// The cloud step's host work: every layer generated into one reusable layer.
int runCloud() {
    static float positions[kCloudLayerPoints * kCloudPositionFloats];
    static float colours[kCloudLayerPoints * kCloudColourFloats];
    double t = nowMs();
    uint32_t state = kCloudSeed;
    for (int a = 0; a < kCloudSide; ++a) generateCloudLayer(a, &state, positions, colours);
    printFigure("cloud_ms", nowMs() - t);
    return 0;
}

// Runs this program in `mode` with `count` (frames or rounds) and collects
// its figures. `serial` turns the software renderer's rasteriser threads off.
bool measure(const std::string& self, const char* mode, int count, bool serial,
             std::map<std::string, double>* out) {
    char startText[64];
    std::snprintf(startText, sizeof startText, "%.6f", nowMs());
    int status = 0;
    std::string text = runCollectingOutput({self, mode, startText, std::to_string(count)}, "", 1,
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
        int count = argc >= 4 ? std::atoi(argv[3]) : 0;
        int timeCount = argc >= 5 ? std::atoi(argv[4]) : 0;
        if (!std::strcmp(mode, "program")) return runProgram(start, count);
        if (!std::strcmp(mode, "floor")) return runFloor(start, count);
        if (!std::strcmp(mode, "frames")) return runFrames(count > 0 ? count : kDefaultRounds, std::max(timeCount, 0));
        if (!std::strcmp(mode, "noise")) return runNoise();
        if (!std::strcmp(mode, "cloud")) return runCloud();
        std::fprintf(stderr, "frame-bench: unknown mode %s\n", argv[1]);
        return 2;
    }
    int rounds = argc >= 2 ? std::atoi(argv[1]) : kDefaultRounds;
    if (rounds < 1) rounds = kDefaultRounds;
    int coldStarts = argc >= 3 ? std::atoi(argv[2]) : kDefaultColdStarts;
    if (coldStarts < 1) coldStarts = kDefaultColdStarts;
    const std::string timeCount = argc >= 4 ? std::to_string(std::max(std::atoi(argv[3]), 0)) : "0";
    const std::string self = selfPath();
    if (self.empty()) return 1;

    std::map<std::string, double> noise, cloud, serialProgram, serialFloor;
    if (!measure(self, "--noise", 0, false, &noise) || !measure(self, "--cloud", 0, false, &cloud)) return 1;
    std::vector<std::map<std::string, double>> programs(coldStarts), floors(coldStarts);
    for (int i = 0; i < coldStarts; ++i) {
        if (!measure(self, "--program", 0, false, &programs[i]) || !measure(self, "--floor", 0, false, &floors[i]))
            return 1;
    }
    int status = 0;
    std::string frames = runCollectingOutput({self, "--frames", "0", std::to_string(rounds), timeCount}, "", 1, nullptr, &status);
    if (status != 0) {
        std::fprintf(stderr, "frame-bench: the frames measurement failed\n");
        return 1;
    }
    if (!measure(self, "--floor", kSerialFrames, true, &serialFloor) ||
        !measure(self, "--program", kSerialFrames, true, &serialProgram))
        return 1;

    // Cold starts: each program start against the floor start that followed it.
    std::vector<double> firstRatios, firstCpuRatios, programFirst, floorFirst;
    for (int i = 0; i < coldStarts; ++i) {
        firstRatios.push_back(programs[i]["first_frame_ms"] / floors[i]["first_frame_ms"]);
        firstCpuRatios.push_back(programs[i]["first_frame_cpu_ms"] / floors[i]["first_frame_cpu_ms"]);
        programFirst.push_back(programs[i]["first_frame_ms"]);
        floorFirst.push_back(floors[i]["first_frame_ms"]);
    }
    // The start-up's phases, from the first cold start of each side.
    std::map<std::string, double>& program = programs[0];
    std::map<std::string, double>& floor = floors[0];
    printFigure("first_frame_ms", median(programFirst));
    printFigure("floor_first_frame_ms", median(floorFirst));
    printFigure("first_frame_ratio", median(firstRatios));
    printFigure("first_frame_ratio_min", smallest(firstRatios));
    printFigure("first_frame_ratio_max", largest(firstRatios));
    printFigure("first_frame_cpu_ratio", median(firstCpuRatios));
    printFigure("window_ms", program["window_ms"]);
    printFigure("shaders_ms", program["shaders_ms"]);
    printFigure("noise_ms", noise["noise_ms"]);
    printFigure("images_ms", program["textures_ms"] - noise["noise_ms"]);
    printFigure("interface_ms", program["interface_ms"]);
    printFigure("cloud_ms", cloud["cloud_ms"]);
    printFigure("upload_ms", program["build_ms"] - cloud["cloud_ms"]);
    printFigure("music_ms", program["music_ms"]);
    printFigure("first_draw_ms", program["first_draw_ms"]);
    printFigure("floor_upload_ms", floor["build_ms"]);
    printFigure("cloud_rss_mb", program["build_rss_mb"]);
    printFigure("floor_cloud_rss_mb", floor["build_rss_mb"]);
    std::fputs(frames.c_str(), stdout);  // the frames process's figures as it printed them
    printFigure("peak_rss_mb", program["peak_rss_mb"]);
    printFigure("floor_peak_rss_mb", floor["peak_rss_mb"]);
    printFigure("serial_peak_rss_mb", serialProgram["peak_rss_mb"]);
    printFigure("floor_serial_peak_rss_mb", serialFloor["peak_rss_mb"]);
    printFigure("serial_peak_rss_over_floor_mb", serialProgram["peak_rss_mb"] - serialFloor["peak_rss_mb"]);
    return 0;
}
