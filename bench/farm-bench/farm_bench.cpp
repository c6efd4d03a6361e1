// farm-bench: what rendering a capture in chunks (scripts/capture-farm) costs
// beyond its frames, and what it would take for the whole piece on N machines.
//
// Run from the demo folder under a display (xvfb-run here; the chunks start
// virtual displays of their own). A scratch folder links this folder's
// shaders, textures, script, tempo file and music. Then, in one run, over the
// same stretch (from `from`, `seconds` long, at `fps` and `size`):
//   one      the program's one-process -capture of the stretch, and of its
//            first frame alone, run as a chunk runs it (glibc's malloc asked
//            for transparent huge pages): frame_s is the difference over the
//            frames left, one frame's cost with its encoder beside it;
//            program_start_s is the rest of the one-frame capture, the
//            program's own start and end;
//   plain    the stretch's capture as a user runs it, without huge pages:
//            hugepage_gain, its CPU time over the chunk's way's (the
//            processes' own, which the other users of a shared machine
//            change little; hugepage_gain_wall beside it);
//   local_1  capture-farm --local 1 with `chunks` chunks: what it takes beyond
//            the frames, per chunk, is chunk_overhead_s (start-ups, encoder
//            flushes, checks, the runner and its share of the join);
//            chunk_start_s is a chunk task's own time beyond its frames, of
//            which program_start_s is the program's and task_wrapper_s the
//            rest (a display, the checksums, the frame count);
//   join     copying local_1's H.264 parts as the join copies them (no
//            sound): their list `repeat` times over, against one file of as
//            many frames, gives join_part_s, what each part costs (ffmpeg
//            opens and probes every part); that file against one part gives
//            join_frame_s, what each frame costs; join_start_s is what the
//            program's -join of the stretch (with local_1's sound track)
//            takes beyond its parts' and its frames' shares (CPU seconds,
//            like the sound's: one thread's work, which a machine of its own
//            does in as much wall time, while a shared machine's wall time
//            drowns such small differences);
//   sound    sound_s, the whole piece's sound track made as a chunk of its
//            own makes it (-sound-only), beside the chunks: the stretch's
//            and ten times as long (at most 30 s) timed, the line through
//            them carried to the piece's length;
//   encoder  local_1's frames, decoded once, encoded again as a capture
//            encodes them, pinned and with x264's own choices of threads and
//            CPU code paths, in turns: pinning_cost = pinned CPU time over
//            unpinned CPU time - 1 (with each one's frames per CPU second,
//            and the same from wall time).
// Figures ("name: value"), times in seconds, and the load average before and
// after beside the cores (the machine is shared: with more load than cores
// the wall times above wander). For the whole piece at the size and rate
// given (default the capture's 1920x1080 at 60) on N = 1, 8, 64 machines of
// this kind, one chunk per machine (--chunks N), the sound on one more:
//     join_s_<N> = join_start_s + N * join_part_s + frames * join_frame_s
//     modelled_hours_<N> = (max(frames / N * frame_s + chunk_start_s,
//                               sound_s + task_wrapper_s) + join_s_<N>) / 3600
// beside ideal_hours_<N> = frames * frame_s / N / 3600, and
// modelled_overhead_64 = modelled_hours_64 / ideal_hours_64 - 1 (the goal: at
// most 0.10). The model leaves out the queue's wait and the shared storage's
// speed; join_frame_s measured at a lower rate than the model's is on the
// high side (a frame carries more bytes).
// Arguments: [from seconds, default 96] [seconds, default 1] [frames per
// second, default 10] [WxH, default 1920x1080] [chunks, default 2]
// [model rate, default 60].
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "capture/capture_content.h"
#include "capture/frame_times.h"
#include "platform/video_pipe.h"

namespace {

std::string program;
std::string folder;

// As capture-farm runs the program in a chunk.
const char* const kChunkMalloc = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";

// CPU seconds of the children waited for so far (and theirs).
double childrenCpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

double lastCpuSeconds = 0.0;  // of the last timed run

// Runs `args` in the scratch folder to its end; its wall seconds (its CPU
// seconds in lastCpuSeconds), or -1 when it failed (its standard error then
// goes to ours).
double timed(const std::vector<std::string>& args, const char* setting = nullptr) {
    const double start = nowMs();
    const double cpuBefore = childrenCpuSeconds();
    int status = 0;
    std::string text = runCollectingOutput(args, folder, 2, setting, &status);
    const double seconds = (nowMs() - start) / 1000.0;
    lastCpuSeconds = childrenCpuSeconds() - cpuBefore;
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

double loadAverage() {
    double load = -1.0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = -1.0;
        std::fclose(file);
    }
    return load;
}

// Encodes the raw frames in `raw` `loops` times over as a capture encodes
// them, pinned or not, to nothing; its wall seconds, or -1.
double encodeSeconds(const std::string& raw, const std::string& size, int fps, int loops, bool pinned) {
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-stream_loop", std::to_string(loops - 1), "-f",
                                     "rawvideo", "-pix_fmt", "rgba", "-s", size, "-framerate", std::to_string(fps),
                                     "-i", raw, "-vf", "vflip"};
    for (const std::string& argument : videoEncoderArguments(pinned)) args.push_back(argument);
    args.insert(args.end(), {"-f", "null", "-"});
    return timed(args);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string from = argc >= 2 ? argv[1] : "96";
    const double seconds = argc >= 3 ? std::atof(argv[2]) : 1.0;
    const int fps = argc >= 4 ? std::atoi(argv[3]) : 10;
    const std::string size = argc >= 5 ? argv[4] : "1920x1080";
    const int chunks = argc >= 6 ? std::max(1, std::atoi(argv[5])) : 2;
    const int modelFps = argc >= 7 ? std::atoi(argv[6]) : 60;
    const int repeat = 50;  // copying is cheap: many parts and frames for clear differences
    const int encodeLoops = 4;
    auto toAfter = [&](double length) {
        char to[32];
        std::snprintf(to, sizeof to, "%.6g", std::atof(from.c_str()) + length);
        return std::string(to);
    };
    const double loadBefore = loadAverage();

    const std::string self = selfPath();
    program = self.substr(0, self.rfind('/')) + "/../particle-demo";
    char here[4096];
    if (self.empty() || !getcwd(here, sizeof here)) return 1;
    char scratch[] = "/tmp/farm-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    folder = scratch;
    for (const char* name : {"shaders", "textures", "script.txt", "music.mp3", "tempo.txt", "overlays.txt"}) {
        std::string source = std::string(here) + "/" + name;
        if (access(source.c_str(), F_OK) != 0) continue;
        if (symlink(source.c_str(), (folder + "/" + name).c_str()) != 0) return 1;
    }
    const std::vector<std::string> stretch = {"-fps", std::to_string(fps), "-size", size, "-from", from, "-to",
                                              toAfter(seconds)};
    auto with = [&](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };

    int status = 0;
    const std::string countText =
        runCollectingOutput(with({program, "-capture", "count.mp4", "-frame-count"}, stretch), folder, 1, nullptr,
                            &status);
    const int frames = std::atoi(countText.c_str());
    double musicLength = 0.0;
    char error[1024] = "";
    if (status != 0 || frames < 2 || readCaptureMusicLength("music.mp3", &musicLength, error, sizeof error) != 0) {
        std::fprintf(stderr, "farm-bench: cannot plan the stretch (%d frames) %s\n", frames, error);
        return 1;
    }

    const double first = timed(with({program, "-capture", "first.mp4", "-frames", "0-0"}, stretch), kChunkMalloc);
    const double one = timed(with({program, "-capture", "one.mp4"}, stretch), kChunkMalloc);
    const double chunkWayCpu = lastCpuSeconds;
    const double onePlain = timed(with({program, "-capture", "plain.mp4"}, stretch));
    const double plainCpu = lastCpuSeconds;
    const std::string programSetting = "PD_PROGRAM=" + program;
    const double local1 = timed(with({FARM_SCRIPT, "local1.mp4", "--local", "1", "--chunks", std::to_string(chunks),
                                      "--keep"},
                                     stretch),
                                programSetting.c_str());

    // The join of the stretch, and what copying costs a part and a frame.
    const std::string work = folder + "/local1.mp4.farm";
    const std::string parts = readText(work + "/parts.txt");
    std::string often;
    for (int r = 0; r < repeat; ++r) often += parts;
    std::ofstream(work + "/often.txt") << often;
    std::ofstream(work + "/single.txt") << "file '" << chunkName(0) << ".mp4'\n";
    std::ofstream(work + "/long.txt") << "file 'long.mp4'\n";
    const double joinOnce = timed(with({program, "-capture", "join.mp4", "-join", work + "/parts.txt", "-join-sound",
                                        work + "/sound.m4a"},
                                       stretch)) > 0
                                ? lastCpuSeconds
                                : -1.0;
    // CPU seconds, for these: each is one thread's work, as long as that on a
    // machine of its own, and the small differences taken here are lost in a
    // shared machine's wall time.
    auto copySeconds = [&](const std::string& list, const std::string& out) {
        return timed({"ffmpeg", "-v", "error", "-f", "concat", "-safe", "0", "-auto_convert", "0", "-i", list, "-map",
                      "0:v:0", "-c", "copy", "-movflags", "+faststart", "-f", "mp4", "-y", out}) > 0
                   ? lastCpuSeconds
                   : -1.0;
    };
    const double copyOften = copySeconds(work + "/often.txt", work + "/long.mp4");
    const double copyLong = copySeconds(work + "/long.txt", folder + "/copy.mp4");
    const double copySingle = copySeconds(work + "/single.txt", folder + "/copy.mp4");
    const double partFrames = markerValue(work + "/" + chunkName(0) + ".done", "frames");
    const double soundLong = std::min({30.0, 10.0 * seconds, musicLength - std::atof(from.c_str()) - 1.0});
    auto soundSeconds = [&](double length) {
        return timed({program, "-capture", "sound.m4a", "-sound-only", "-fps", std::to_string(modelFps), "-from", from,
                      "-to", toAfter(length)}) > 0
                   ? lastCpuSeconds
                   : -1.0;
    };
    const double soundShortPart = soundSeconds(seconds);
    const double soundLongPart = soundSeconds(soundLong);
    const double sound =
        soundShortPart + (musicLength - seconds) * (soundLongPart - soundShortPart) / (soundLong - seconds);
    double taskSeconds = 0.0;
    for (int k = 0; k < chunks; ++k) taskSeconds += markerValue(work + "/" + chunkName(k) + ".done", "seconds");

    // The encoder, pinned and not, in turns over the same frames.
    const std::string raw = folder + "/frames.rgba";
    const double decoded = timed({"ffmpeg", "-v", "error", "-i", folder + "/local1.mp4", "-f", "rawvideo", "-pix_fmt",
                                  "rgba", "-vf", "vflip", raw});
    double pinned = 0.0, unpinned = 0.0, pinnedCpu = 0.0, unpinnedCpu = 0.0;
    bool encoded = decoded > 0;
    for (int turn = 0; turn < 2 && encoded; ++turn) {
        const double p = encodeSeconds(raw, size, fps, encodeLoops, true);
        pinnedCpu += lastCpuSeconds;
        const double u = encodeSeconds(raw, size, fps, encodeLoops, false);
        unpinnedCpu += lastCpuSeconds;
        encoded = p > 0 && u > 0;
        pinned += p;
        unpinned += u;
    }
    const bool ok = soundLong > seconds && soundShortPart > 0 && soundLongPart > 0 && one > 0 && first > 0 &&
                    onePlain > 0 && local1 > 0 && joinOnce > 0 && copyOften > 0 && copyLong > 0 && copySingle > 0 &&
                    partFrames > 0 && taskSeconds > 0 && encoded;
    int removed = 0;
    runCollectingOutput({"rm", "-rf", folder}, "", 2, nullptr, &removed);
    if (!ok) return 1;

    const double frameS = (one - first) / (frames - 1);
    const double programStart = first - frameS;
    const double chunkOverhead = (local1 - frames * frameS) / chunks;
    const double chunkStart = taskSeconds / chunks - frames * frameS / chunks;
    const double joinPart = (copyOften - copyLong) / (repeat * chunks - 1);
    const double joinFrame = (copyLong - copySingle) / (repeat * frames - partFrames);
    const double joinStart = joinOnce - chunks * joinPart - frames * joinFrame;
    const double encodedFrames = 2.0 * encodeLoops * frames;
    printFigure("cores", (double)sysconf(_SC_NPROCESSORS_ONLN), 0);
    printFigure("load_before", loadBefore, 2);
    printFigure("frames", frames, 0);
    printFigure("chunks", chunks, 0);
    printFigure("frame_s", frameS, 3);
    printFigure("hugepage_gain", plainCpu / chunkWayCpu, 3);
    printFigure("hugepage_gain_wall", onePlain / one, 3);
    printFigure("program_start_s", programStart, 3);
    printFigure("chunk_start_s", chunkStart, 3);
    printFigure("task_wrapper_s", chunkStart - programStart, 3);
    printFigure("chunk_overhead_s", chunkOverhead, 3);
    printFigure("join_part_s", joinPart, 4);
    printFigure("join_frame_s", joinFrame, 6);
    printFigure("join_start_s", joinStart, 3);
    printFigure("sound_s", sound, 3);
    printFigure("one_process_s", one, 3);
    printFigure("local_1_s", local1, 3);
    printFigure("pinned_encoder_fps_per_cpu", encodedFrames / pinnedCpu, 2);
    printFigure("unpinned_encoder_fps_per_cpu", encodedFrames / unpinnedCpu, 2);
    printFigure("pinned_encoder_fps", encodedFrames / pinned, 2);
    printFigure("unpinned_encoder_fps", encodedFrames / unpinned, 2);
    printFigure("pinning_cost", pinnedCpu / unpinnedCpu - 1.0, 3);
    printFigure("pinning_cost_wall", pinned / unpinned - 1.0, 3);

    const int pieceFrames = captureFrameCount(musicLength, modelFps);
    printFigure("model_frames", pieceFrames, 0);
    double modelled64 = 0.0, ideal64 = 0.0;
    for (int machines : {1, 8, 64}) {
        const double joinS = joinStart + machines * joinPart + pieceFrames * joinFrame;
        const double ideal = pieceFrames * frameS / machines;
        const double modelled = std::max(ideal + chunkStart, sound + (chunkStart - programStart)) + joinS;
        char name[64];
        std::snprintf(name, sizeof name, "join_s_%d", machines);
        printFigure(name, joinS, 2);
        std::snprintf(name, sizeof name, "modelled_hours_%d", machines);
        printFigure(name, modelled / 3600.0, 3);
        std::snprintf(name, sizeof name, "ideal_hours_%d", machines);
        printFigure(name, ideal / 3600.0, 3);
        if (machines == 64) modelled64 = modelled, ideal64 = ideal;
    }
    printFigure("modelled_overhead_64", modelled64 / ideal64 - 1.0, 3);
    printFigure("load_after", loadAverage(), 2);
    return 0;
}
