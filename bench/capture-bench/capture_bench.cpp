// capture-bench: capture throughput beside the frame benchmark's floor and
// the player's own frame, in one run.
//
// Run from the demo folder under a display of the capture's size (xvfb-run
// -s "-screen 0 1920x1080x24" here): the floor and the player's frame are
// drawn full screen, the capture off screen at the same size. Three
// measurements, one after the other, each in its own process:
//   floor    frame-bench --floor: the bare draw of the same 4,096,000 points;
//   player   frame-bench --program: the player's frames (renderFrame, swap);
//   capture  particle-demo -capture in a scratch folder holding this folder's
//            shaders, textures and script and a short generated mp3: frames
//            drawn, read back and encoded, its rate as the capture reports it
//            (frames done over the time since the first frame began).
// Arguments: [seconds of music, default 3] [frames per second, default 10]
// [WxH, default 1920x1080]. Output: one "name: value" line each.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

double nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1.0e6;
}

void print(const char* name, double value) { std::printf("%s: %.3f\n", name, value); }

// Runs argv in `folder` ("" for here) and returns its standard output
// (`stream` 1) or error (2); the exit status in `status`.
std::string run(const std::vector<std::string>& args, const std::string& folder, int stream, int* status) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], stream);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
    close(fds[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

std::map<std::string, double> figures(const std::string& text) {
    std::map<std::string, double> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        size_t colon = line.find(": ");
        if (colon != std::string::npos) out[line.substr(0, colon)] = std::atof(line.c_str() + colon + 2);
        at = end + 1;
    }
    return out;
}

// frame-bench in one of its measurement modes; its median frame time.
double frameBenchMs(const std::string& frameBench, const char* mode, int frames) {
    char start[64];
    std::snprintf(start, sizeof start, "%.6f", nowMs());
    int status = 0;
    std::string text = run({frameBench, mode, start, std::to_string(frames)}, "", 1, &status);
    if (status != 0) {
        std::fprintf(stderr, "capture-bench: frame-bench %s failed\n", mode);
        return 0.0;
    }
    return figures(text)["frame_ms"];
}

}  // namespace

int main(int argc, char** argv) {
    const double musicSeconds = argc >= 2 ? std::atof(argv[1]) : 3.0;
    const int fps = argc >= 3 ? std::atoi(argv[2]) : 10;
    const std::string size = argc >= 4 ? argv[3] : "1920x1080";

    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';
    std::string benchDir = std::string(self).substr(0, std::string(self).rfind('/'));
    std::string frameBench = benchDir + "/frame-bench";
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
    run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", duration, "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k",
         folder + "/music.mp3"},
        "", 2, &status);
    if (status != 0) {
        std::fprintf(stderr, "capture-bench: cannot make the music\n");
        return 1;
    }

    // As many floor and player frames as the capture draws.
    const int frames = (int)(musicSeconds * fps);
    double floorMs = frameBenchMs(frameBench, "--floor", frames);
    double playerMs = frameBenchMs(frameBench, "--program", frames);

    double started = nowMs();
    std::string errors = run({program, "-capture", "out.mp4", "-fps", std::to_string(fps), "-size", size}, folder, 2,
                             &status);
    double captureMs = nowMs() - started;
    // The last progress line: "frame N of N, R frames/s, ...".
    size_t last = errors.rfind("\rcapture: frame ");
    int done = 0;
    int total = 0;
    double rate = 0.0;
    if (status != 0 || last == std::string::npos ||
        std::sscanf(errors.c_str() + last, "\rcapture: frame %d of %d, %lf", &done, &total, &rate) != 3) {
        std::fprintf(stderr, "capture-bench: the capture failed:\n%s\n", errors.c_str());
        return 1;
    }
    run({"rm", "-rf", folder}, "", 2, &status);

    double floorFps = floorMs > 0.0 ? 1000.0 / floorMs : 0.0;
    double playerFps = playerMs > 0.0 ? 1000.0 / playerMs : 0.0;
    print("floor_frame_ms", floorMs);
    print("floor_fps", floorFps);
    print("player_frame_ms", playerMs);
    print("player_fps", playerFps);
    print("capture_frames", total);
    print("capture_fps", rate);
    print("capture_run_s", captureMs / 1000.0);
    print("capture_to_floor", floorFps > 0.0 ? rate / floorFps : 0.0);
    print("capture_to_player", playerFps > 0.0 ? rate / playerFps : 0.0);
    return 0;
}
