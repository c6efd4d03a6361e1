// farm-bench: what rendering a capture in chunks (scripts/capture-farm) costs
// beyond its frames, and what it would take for the whole piece on N machines.
//
// Run from the demo folder under a display (xvfb-run here; the chunks start
// virtual displays of their own). A scratch folder links this folder's
// shaders, textures, script and music. Then, in one run, over the same
// stretch (from `from`, `seconds` long, at `fps` and `size`):
//   one      the program's one-process -capture of the stretch, and of its
//            first frame alone: frame_s is the difference over the frames
//            left, one frame's cost with the encoder running beside it;
//   local_1  capture-farm --local 1 with `chunks` chunks: what it takes beyond
//            the frames, per chunk, is chunk_overhead_s (each chunk's start-up
//            to its first frame, its encoder's flush, the checks, the runner's
//            polling and its share of the join);
//   local_2  capture-farm --local 2, the same chunks two at a time;
//   join     the join alone (the program's -join) over local_1's chunks
//            copied into one lossless file, once and `repeat` times over (one
//            file each, so that opening files weighs the same): the
//            difference is join_frame_s, what the join costs per frame of the
//            final video, and the rest of the first is join_start_s.
// Figures ("name: value"), times in seconds:
//   frames, chunks, frame_s, capture_start_s (a one-frame capture, start to
//   exit), chunk_overhead_s, chunk_start_s (a chunk's own cost beyond its
//   frames, from its task's wall time), join_frame_s, join_start_s,
//   local_2_speedup (one over local_2; on 2 cores the renderer already uses
//   both), and for the whole piece at the size and rate given (default the
//   capture's 1920x1080 at 60) on N = 1, 8, 64 machines of this kind, one
//   chunk per machine (--chunks N):
//     modelled_hours_<N> = (frames / N * frame_s + chunk_start_s
//                           + frames * join_frame_s + join_start_s) / 3600
//   beside ideal_hours_<N> = frames * frame_s / N / 3600, and
//   modelled_overhead_64 = modelled_hours_64 / ideal_hours_64 - 1 (the goal:
//   at most 0.10). The model leaves out the queue's wait and the shared
//   storage's speed.
// Arguments: [from seconds, default 96] [seconds, default 1] [frames per
// second, default 10] [WxH, default 1920x1080] [chunks, default 2]
// [model rate, default 60].
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "playback/playback_clock.h"
#include "bench_clock.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "capture/capture_content.h"
#include "capture/frame_times.h"

namespace {

std::string program;
std::string folder;

// Runs `args` in the scratch folder to its end; its wall seconds, or -1 when
// it failed (its standard error then goes to ours).
double timed(const std::vector<std::string>& args, const std::string& setting = "") {
    const double start = nowMs();
    int status = 0;
    std::string text = runCollectingOutput(args, folder, 2, setting.empty() ? nullptr : setting.c_str(), &status);
    const double seconds = (nowMs() - start) / 1000.0;
    if (status != 0) {
        std::fprintf(stderr, "farm-bench: %s failed:\n%s\n", args[0].c_str(), text.c_str());
        return -1.0;
    }
    return seconds;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A "key=value" number of a capture-farm marker file; -1 when missing.
double markerValue(const std::string& path, const char* key) {
    const std::string text = readText(path);
    const std::string prefix = std::string(key) + "=";
    size_t at = text.find(prefix);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + prefix.size());
}

std::string chunkName(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "chunk-%04d", k);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string from = argc >= 2 ? argv[1] : "96";
    const double seconds = argc >= 3 ? std::atof(argv[2]) : 1.0;
    const int fps = argc >= 4 ? std::atoi(argv[3]) : 10;
    const std::string size = argc >= 5 ? argv[4] : "1920x1080";
    const int chunks = argc >= 6 ? std::max(1, std::atoi(argv[5])) : 2;
    const int modelFps = argc >= 7 ? std::atoi(argv[6]) : 60;
    const int repeat = 5;
    char to[32];
    std::snprintf(to, sizeof to, "%.6g", std::atof(from.c_str()) + seconds);

    const std::string self = selfPath();
    program = self.substr(0, self.rfind('/')) + "/../particle-demo";
    char here[4096];
    if (self.empty() || !getcwd(here, sizeof here)) return 1;
    char scratch[] = "/tmp/farm-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    folder = scratch;
    for (const char* name : {"shaders", "textures", "script.txt", "music.mp3"}) {
        std::string source = std::string(here) + "/" + name;
        if (symlink(source.c_str(), (folder + "/" + name).c_str()) != 0) return 1;
    }
    const std::vector<std::string> stretch = {"-fps", std::to_string(fps), "-size", size, "-from", from, "-to", to};
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), stretch.begin(), stretch.end());
        return head;
    };

    std::string countText;
    int status = 0;
    countText = runCollectingOutput(with({program, "-capture", "count.mp4", "-frame-count"}), folder, 1, nullptr,
                                    &status);
    const int frames = std::atoi(countText.c_str());
    double musicLength = 0.0;
    char error[1024] = "";
    if (status != 0 || frames < 2 || readCaptureMusicLength("music.mp3", &musicLength, error, sizeof error) != 0) {
        std::fprintf(stderr, "farm-bench: cannot plan the stretch (%d frames) %s\n", frames, error);
        return 1;
    }

    const std::string programSetting = "PD_PROGRAM=" + program;
    const double one = timed(with({program, "-capture", "one.mp4"}));
    const double first = timed(with({program, "-capture", "first.mp4", "-frames", "0-0"}));
    const double local1 = timed(with({FARM_SCRIPT, "local1.mp4", "--local", "1", "--chunks",
                                      std::to_string(chunks), "--keep"}),
                                programSetting);
    const double local2 = timed(with({FARM_SCRIPT, "local2.mp4", "--local", "2", "--chunks",
                                      std::to_string(chunks)}),
                                programSetting);
    // The join over local_1's chunks in one file, once and `repeat` times over.
    const std::string work = folder + "/local1.mp4.farm";
    std::string chunkList, onceList, oftenList;
    for (int k = 0; k < chunks; ++k) chunkList += "file '" + chunkName(k) + ".mkv'\n";
    for (int r = 0; r < repeat; ++r) oftenList += "file 'once.mkv'\n";
    onceList = "file 'once.mkv'\n";
    std::ofstream(work + "/chunks.txt") << chunkList;
    std::ofstream(work + "/once.txt") << onceList;
    std::ofstream(work + "/often.txt") << oftenList;
    const double copied = timed({"ffmpeg", "-v", "error", "-f", "concat", "-safe", "0", "-i", work + "/chunks.txt",
                                 "-c", "copy", work + "/once.mkv"});
    const double joinOnce = timed(with({program, "-capture", "join1.mp4", "-join", work + "/once.txt"}));
    const double joinOften = timed(with({program, "-capture", "join5.mp4", "-join", work + "/often.txt"}));
    double taskSeconds = 0.0;
    for (int k = 0; k < chunks; ++k) taskSeconds += markerValue(work + "/" + chunkName(k) + ".done", "seconds");
    int removed = 0;
    const bool ok = one > 0 && first > 0 && local1 > 0 && local2 > 0 && copied > 0 && joinOnce > 0 &&
                    joinOften > 0 && taskSeconds > 0;
    runCollectingOutput({"rm", "-rf", folder}, "", 2, nullptr, &removed);
    if (!ok) return 1;

    const double frameS = (one - first) / (frames - 1);
    const double chunkOverhead = (local1 - frames * frameS) / chunks;
    const double chunkStart = taskSeconds / chunks - frames * frameS / chunks;
    const double joinFrame = (joinOften - joinOnce) / ((repeat - 1) * frames);
    const double joinStart = joinOnce - frames * joinFrame;
    printFigure("frames", frames, 0);
    printFigure("chunks", chunks, 0);
    printFigure("frame_s", frameS, 3);
    printFigure("capture_start_s", first, 3);
    printFigure("chunk_overhead_s", chunkOverhead, 3);
    printFigure("chunk_start_s", chunkStart, 3);
    printFigure("join_frame_s", joinFrame, 4);
    printFigure("join_start_s", joinStart, 3);
    printFigure("one_process_s", one, 3);
    printFigure("local_1_s", local1, 3);
    printFigure("local_2_s", local2, 3);
    printFigure("local_2_speedup", one / local2, 3);

    const int pieceFrames = captureFrameCount(musicLength, modelFps);
    printFigure("model_frames", pieceFrames, 0);
    double modelled64 = 0.0, ideal64 = 0.0;
    for (int machines : {1, 8, 64}) {
        const double ideal = pieceFrames * frameS / machines;
        const double modelled = ideal + chunkStart + pieceFrames * joinFrame + joinStart;
        char name[64];
        std::snprintf(name, sizeof name, "modelled_hours_%d", machines);
        printFigure(name, modelled / 3600.0, 3);
        std::snprintf(name, sizeof name, "ideal_hours_%d", machines);
        printFigure(name, ideal / 3600.0, 3);
        if (machines == 64) modelled64 = modelled, ideal64 = ideal;
    }
    printFigure("modelled_overhead_64", modelled64 / ideal64 - 1.0, 3);
    return 0;
}
