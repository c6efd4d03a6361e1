// capture-bench: a capture from the middle of the piece against the player
// drawing the same frames at the same times, in one run.
//
// Run from the demo folder under a display of the capture's size (xvfb-run
// -s "-screen 0 1920x1080x24" here). A scratch folder holds this folder's
// shaders, textures, script and music. Then, in turn, each in a process of its
// own and each timed from its start to its exit:
//   capture  particle-demo -capture with -from and -to: start-up, the frames
//            drawn off screen, read back and encoded, and ffmpeg's finishing
//            of the file;
//   player   this program as the player: the same start-up (window,
//            loaders, interface context, cloud, keyframes), then the same
//            frames at the same times drawn full screen (renderFrame, swap).
// Wall time and the CPU time of the process with all it waited for (ffmpeg
// included) are taken for both. Figures ("name: value"):
//   frames                     frames each side drew
//   capture_ms, player_ms      wall time, start to exit
//   capture_cpu_ms, player_cpu_ms
//   capture_fps, player_fps    frames over wall seconds
//   capture_to_player          capture_fps / player_fps (the goal: at least 0.95)
//   capture_to_player_cpu      the same by CPU time
// With more than one round, capture and player alternate and the figures are
// medians, with capture_to_player_min and _max.
// Arguments: [from seconds, default 96] [to seconds, default 98] [frames per
// second, default 10] [WxH, default 1920x1080] [rounds, default 1].
#include <GL/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture/frame_times.h"
#include "bench_clock.h"
#include "bench_player.h"
#include "bench_process.h"
#include "bench_stats.h"

namespace {

// CPU time of every child process this one has waited for (and all they
// waited for), in milliseconds.
double childrenCpuMs() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

struct Run {
    int frames = 0;
    double ms = 0.0, cpuMs = 0.0;
};

// Runs `args` in `folder` to its end; false when it failed. Its frame count
// is read from what it printed on `stream` after the last `marker`.
bool timeProcess(const std::vector<std::string>& args, const std::string& folder, int stream, const char* marker,
                 Run* run) {
    double cpu = childrenCpuMs();
    double start = nowMs();
    int status = 0;
    std::string text = runCollectingOutput(args, folder, stream, nullptr, &status);
    run->ms = nowMs() - start;
    run->cpuMs = childrenCpuMs() - cpu;
    size_t at = text.rfind(marker);
    if (at != std::string::npos) run->frames = std::atoi(text.c_str() + at + std::strlen(marker));
    if (status != 0 || run->frames <= 0) {
        std::fprintf(stderr, "capture-bench: %s failed:\n%s\n", args[0].c_str(), text.c_str());
        return false;
    }
    return true;
}

// The player's side, in `folder`: the capture's frames drawn full screen.
int runPlayer(const char* folder, const CaptureOptions& options) {
    if (chdir(folder) != 0) return 1;
    std::map<std::string, double> phases;
    if (!openPlayerWindow("capture-bench") || !loadPlayerContent("capture-bench", &phases) ||
        !loadPlayerKeyframes("capture-bench"))
        return 1;
    ClientRect rect = mainWindowClientRect();
    if (rect.right - rect.left != options.width || rect.bottom - rect.top != options.height) {
        std::fprintf(stderr, "capture-bench: the screen is %d x %d, not the capture's %d x %d\n",
                     rect.right - rect.left, rect.bottom - rect.top, options.width, options.height);
        return 1;
    }
    const int total =
        captureFrameCount(playbackClock.musicLength, options.fps, options.fromSeconds, options.toSeconds);
    for (int i = 0; i < total; ++i) playerFrame(captureFrameTime(options, i));
    glFinish();
    closePlayer();
    std::printf("frames: %d\n", total);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double from = argc >= 2 ? std::atof(argv[1]) : 96.0;
    const double to = argc >= 3 ? std::atof(argv[2]) : 98.0;
    const int fps = argc >= 4 ? std::atoi(argv[3]) : 10;
    const std::string size = argc >= 5 ? argv[4] : "1920x1080";
    const int rounds = argc >= 6 ? std::max(1, std::atoi(argv[5])) : 1;
    CaptureOptions options = {"", fps, 0, 0};
    options.fromSeconds = from;
    options.toSeconds = to;
    if (std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2) return 2;
    if (argc == 7 && !std::strcmp(argv[6], "--player")) return runPlayer(".", options);

    const std::string self = selfPath();
    std::string program = self.substr(0, self.rfind('/')) + "/../particle-demo";
    char here[4096];
    if (self.empty() || !getcwd(here, sizeof here)) return 1;
    char scratch[] = "/tmp/capture-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const std::string folder = scratch;
    for (const char* name : {"shaders", "textures", "script.txt", "music.mp3"}) {
        std::string source = std::string(here) + "/" + name;
        if (symlink(source.c_str(), (folder + "/" + name).c_str()) != 0) return 1;
    }
    char fromText[32], toText[32];
    std::snprintf(fromText, sizeof fromText, "%g", from);
    std::snprintf(toText, sizeof toText, "%g", to);
    const std::string fpsText = std::to_string(fps);

    std::vector<double> captureMs, playerMs, captureCpu, playerCpu, ratios, cpuRatios;
    int frames = 0;
    bool ok = true;
    for (int r = 0; r < rounds && ok; ++r) {
        Run capture, player;
        ok = timeProcess({program, "-capture", "out.mp4", "-fps", fpsText, "-size", size, "-from", fromText, "-to",
                          toText},
                         folder, 2, "capture: ", &capture) &&
             timeProcess({self, fromText, toText, fpsText, size, "1", "--player"}, folder, 1, "frames: ", &player);
        if (!ok) break;
        if (capture.frames != player.frames) {
            std::fprintf(stderr, "capture-bench: the capture drew %d frames, the player %d\n", capture.frames,
                         player.frames);
            ok = false;
            break;
        }
        frames = capture.frames;
        captureMs.push_back(capture.ms), playerMs.push_back(player.ms);
        captureCpu.push_back(capture.cpuMs), playerCpu.push_back(player.cpuMs);
        ratios.push_back(player.ms / capture.ms);
        cpuRatios.push_back(player.cpuMs / capture.cpuMs);
    }
    int removed = 0;
    runCollectingOutput({"rm", "-rf", folder}, "", 2, nullptr, &removed);
    if (!ok) return 1;

    printFigure("frames", frames, 0);
    printFigure("capture_ms", median(captureMs));
    printFigure("player_ms", median(playerMs));
    printFigure("capture_cpu_ms", median(captureCpu));
    printFigure("player_cpu_ms", median(playerCpu));
    printFigure("capture_fps", frames * 1000.0 / median(captureMs), 3);
    printFigure("player_fps", frames * 1000.0 / median(playerMs), 3);
    printFigure("capture_to_player", median(ratios), 3);
    if (rounds > 1) {
        printFigure("capture_to_player_min", smallest(ratios), 3);
        printFigure("capture_to_player_max", largest(ratios), 3);
    }
    printFigure("capture_to_player_cpu", median(cpuRatios), 3);
    return 0;
}
