// capture-bench: capture throughput beside the frame benchmark's floor and
// the player's own frame, in one run.
//
// Run from the demo folder under a display of the capture's size (xvfb-run
// -s "-screen 0 1920x1080x24" here): the floor and the player's frame are
// drawn full screen, the capture off screen at the same size. Three
// measurements, one after the other, each in its own process:
//   floor    frame-bench --floor: the bare draw of the same 4,096,000 points;
//   player   frame-bench --program: the player's frames (renderFrame, swap);
//   draw     the capture's own start-up and frames drawn into its off-screen
//            target, with nothing read back or encoded: what drawing alone
//            costs at the capture's size; then the read-back alone (a frame
//            read into a pack buffer and mapped);
//   capture  particle-demo -capture in a scratch folder holding this folder's
//            shaders, textures and script and a short generated mp3: frames
//            drawn, read back and encoded. Its progress lines mark the frames:
//            rate and CPU time (the program's and ffmpeg's together) are taken
//            from the end of the first frame to the end of the last, as they
//            are for draw.
// Wall-clock rates swing with whatever else the machine runs; CPU time per
// frame is the steadier figure where other work competes for the cores.
// Arguments: [seconds of music, default 3] [frames per second, default 10]
// [WxH, default 1920x1080]. Output: one "name: value" line each.
#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/capture.h"
#include "app/capture_target.h"
#include "app/playback_clock.h"
#include "common/error_text.h"
#include "bench_clock.h"
#include "bench_process.h"
#include "scene/frame_renderer.h"

namespace {

void print(const char* name, double value) { std::printf("%s: %.3f\n", name, value); }

// frame-bench in one of its measurement modes: its "name: value" figures.
std::map<std::string, double> frameBench(const std::string& program, const char* mode, int frames) {
    char start[64];
    std::snprintf(start, sizeof start, "%.6f", nowMs());
    int status = 0;
    std::string text = runCollectingOutput({program, mode, start, std::to_string(frames)}, "", 1, nullptr, &status);
    if (status != 0) std::fprintf(stderr, "capture-bench: frame-bench %s failed\n", mode);
    return parseFigures(text);
}

// CPU time of a process so far (all its threads), in milliseconds.
double processCpuMs(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return 0.0;
    char text[1024];
    size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[n] = '\0';
    const char* at = std::strrchr(text, ')');  // the name may hold spaces
    unsigned long user = 0;
    unsigned long system = 0;
    if (!at || std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return 0.0;
    return (double)(user + system) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
}

// The capture's CPU time with its ffmpeg's.
double captureCpuMs(pid_t pid) {
    double total = processCpuMs(pid);
    std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return total;
    int child = 0;
    while (std::fscanf(file, "%d", &child) == 1) total += processCpuMs(child);
    std::fclose(file);
    return total;
}

struct CaptureRun {
    int frames;      // frames between the two marks
    double ms;       // wall time between them
    double cpuMs;    // CPU time between them, program and ffmpeg
    std::string errors;
};

// Runs the capture in `folder`, watching its progress lines.
bool runCapture(const std::vector<std::string>& args, const std::string& folder, CaptureRun* out) {
    int fd = -1;
    pid_t pid = spawnWithPipe(args, folder, 2, nullptr, &fd);
    if (pid < 0) return false;
    int firstFrame = 0;
    double firstMs = 0.0;
    double firstCpu = 0.0;
    size_t parsed = 0;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        out->errors.append(buffer, (size_t)n);
        size_t line;
        while ((line = out->errors.find("\rcapture: frame ", parsed)) != std::string::npos &&
               out->errors.find(" left", line) != std::string::npos) {
            parsed = line + 1;
            int done = 0;
            int total = 0;
            if (std::sscanf(out->errors.c_str() + line, "\rcapture: frame %d of %d,", &done, &total) != 2) continue;
            double ms = nowMs();
            double cpu = captureCpuMs(pid);
            if (firstFrame == 0) {
                firstFrame = done;
                firstMs = ms;
                firstCpu = cpu;
            } else if (done == total) {
                out->frames = done - firstFrame;
                out->ms = ms - firstMs;
                out->cpuMs = cpu - firstCpu;
            }
        }
    }
    close(fd);
    return waitForExit(pid) == 0 && out->frames > 0;
}

// The draw measurement, in the scratch folder: the capture's frames at their
// times into its target, each finished (glFinish) before the next.
int runDraw(const char* folder, int fps, const char* size) {
    if (chdir(folder) != 0) return 1;
    CaptureOptions options = {"", fps, 0, 0};
    if (std::sscanf(size, "%dx%d", &options.width, &options.height) != 2) return 1;
    static ErrorText error;
    double musicLength = 0.0;
    if (readCaptureMusicLength("music.mp3", &musicLength, error, sizeof error) != 0 ||
        loadCaptureContent(options, musicLength, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture-bench: %s\n", error);
        return 1;
    }
    const int total = captureFrameCount(musicLength, fps);
    double firstMs = 0.0;
    double firstCpu = 0.0;
    for (int i = 0; i < total; ++i) {
        playbackClock.currentTime = (double)i / (double)fps;
        bindCaptureTarget();
        renderFrame((float)playbackClock.currentTime);
        glFinish();
        if (i == 0) {
            firstMs = nowMs();
            firstCpu = selfCpuMs();
        }
    }
    const int frames = total - 1;
    print("frame_ms", frames > 0 ? (nowMs() - firstMs) / frames : 0.0);
    print("frame_cpu_ms", frames > 0 ? (selfCpuMs() - firstCpu) / frames : 0.0);
    // The read-back alone: the last frame read into a pack buffer and mapped.
    const int reads = 10;
    double readMs = nowMs();
    double readCpu = selfCpuMs();
    for (int i = 0; i < reads; ++i) {
        readCaptureFrame(i % 2);
        if (!mapCaptureFrame(i % 2)) return 1;
        unmapCaptureFrame(i % 2);
    }
    print("readback_ms", (nowMs() - readMs) / reads);
    print("readback_cpu_ms", (selfCpuMs() - readCpu) / reads);
    releaseCaptureContent();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && !std::strcmp(argv[1], "--draw")) return runDraw(argv[2], std::atoi(argv[3]), argv[4]);

    const double musicSeconds = argc >= 2 ? std::atof(argv[1]) : 3.0;
    const int fps = argc >= 3 ? std::atoi(argv[2]) : 10;
    const std::string size = argc >= 4 ? argv[3] : "1920x1080";

    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';
    std::string benchDir = std::string(self).substr(0, std::string(self).rfind('/'));
    std::string program = benchDir + "/../particle-demo";
    char here[4096];
    if (!getcwd(here, sizeof here)) return 1;

    char scratch[] = "/tmp/capture-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const std::string folder = scratch;
    for (const char* name : {"shaders", "textures", "script.txt"}) {
        std::string from = std::string(here) + "/" + name;
        if (access(from.c_str(), F_OK) == 0 && symlink(from.c_str(), (folder + "/" + name).c_str()) != 0) return 1;
    }
    int status = 0;
    char duration[64];
    std::snprintf(duration, sizeof duration, "sine=frequency=440:duration=%g", musicSeconds);
    runCollectingOutput({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", duration, "-ac", "2", "-c:a", "libmp3lame",
                         "-b:a", "128k", folder + "/music.mp3"},
                        "", 2, nullptr, &status);
    if (status != 0) {
        std::fprintf(stderr, "capture-bench: cannot make the music\n");
        return 1;
    }

    // As many floor and player frames as the capture draws.
    const int frames = (int)(musicSeconds * fps);
    std::map<std::string, double> floor = frameBench(benchDir + "/frame-bench", "--floor", frames);
    std::map<std::string, double> player = frameBench(benchDir + "/frame-bench", "--program", frames);
    std::string drawText = runCollectingOutput({self, "--draw", folder, std::to_string(fps), size}, "", 1, nullptr, &status);
    std::map<std::string, double> draw = parseFigures(drawText);
    if (status != 0) std::fprintf(stderr, "capture-bench: the draw measurement failed\n");
    CaptureRun capture = {0, 0.0, 0.0, ""};
    bool captured = runCapture({program, "-capture", "out.mp4", "-fps", std::to_string(fps), "-size", size}, folder,
                               &capture);
    runCollectingOutput({"rm", "-rf", folder}, "", 2, nullptr, &status);
    if (!captured) {
        std::fprintf(stderr, "capture-bench: the capture failed:\n%s\n", capture.errors.c_str());
        return 1;
    }

    const double floorMs = floor["frame_ms"];
    const double playerMs = player["frame_ms"];
    const double captureMs = capture.ms / capture.frames;
    const double captureCpu = capture.cpuMs / capture.frames;
    print("floor_frame_ms", floorMs);
    print("floor_frame_cpu_ms", floor["frame_cpu_ms"]);
    print("player_frame_ms", playerMs);
    print("player_frame_cpu_ms", player["frame_cpu_ms"]);
    print("draw_frame_ms", draw["frame_ms"]);
    print("draw_frame_cpu_ms", draw["frame_cpu_ms"]);
    print("readback_ms", draw["readback_ms"]);
    print("readback_cpu_ms", draw["readback_cpu_ms"]);
    print("capture_frame_ms", captureMs);
    print("capture_frame_cpu_ms", captureCpu);
    print("floor_fps", 1000.0 / floorMs);
    print("player_fps", 1000.0 / playerMs);
    print("capture_fps", 1000.0 / captureMs);
    print("capture_to_floor", floorMs / captureMs);
    print("capture_to_player", playerMs / captureMs);
    print("capture_to_draw", draw["frame_ms"] / captureMs);
    print("capture_to_floor_cpu", floor["frame_cpu_ms"] / captureCpu);
    print("capture_to_player_cpu", player["frame_cpu_ms"] / captureCpu);
    print("capture_to_draw_cpu", draw["frame_cpu_ms"] / captureCpu);
    return 0;
}
