// scripts/capture-farm end to end: 1.25 s of the piece at 160 x 90, 8 frames
// a second (10 frames), in 4 chunks, on a one-node Slurm cluster the test
// starts itself and on this machine without Slurm. What each way of running
// must give:
//   - the same bytes: the Slurm run and a --local 1 run of the same plan;
//   - the frames of a one-process capture within a bound (each chunk starts
//     with a key frame of its own), the lossless master its very frames, and
//     the music's own sound, unbroken at the joins;
//   - a chunk cancelled once tried again; one cancelled past its tries named,
//     and --resume rendering it alone; a queue that does not answer for a
//     while is waited out, with nothing counted as failed.
// The runs are shared by the tests that look at them (each chunk starts the
// program, which takes seconds on a loaded machine).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_text.h"
#include "harness.h"
#include "server_skip.h"
#include "slurm_cluster.h"

namespace {

using e2e::Scratch;

// Generous: each chunk starts the program (a 115 MB cloud, the shaders) on a
// virtual display of its own, and a frame takes seconds on a loaded machine.
const double kFarmBound = 900;

const std::vector<std::string> kStretch = {"-fps", "8", "-size", "160x90", "-to", "1.25"};
// The same stretch as the farm reads it, "08" being eight (never octal).
const std::vector<std::string> kStretchOctal = {"-fps", "08", "-size", "160x90", "-to", "1.25"};
const double kPsnrFloor = 40.0;

using e2e::decodedChecksums;

// Loudness of each 20 ms of a file's sound, from `start` seconds, mono.
std::vector<double> loudness(const std::string& file, double start, double seconds) {
    std::string pcm;
    e2e::runCommand({"ffmpeg", "-v", "error", "-ss", std::to_string(start), "-i", file, "-t",
                     std::to_string(seconds), "-map", "0:a:0", "-ac", "1", "-ar", "8000", "-f", "s16le", "-"},
                    &pcm, 120);
    const int16_t* samples = (const int16_t*)pcm.data();
    const size_t window = 160;
    std::vector<double> levels;
    for (size_t at = 0; at + window <= pcm.size() / 2; at += window) {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i) sum += (double)samples[i] * samples[i];
        levels.push_back(std::sqrt(sum / window) / 32768.0);
    }
    return levels;
}

// The lowest PSNR of any frame of `file` against the same frame of `reference`
// (ffmpeg's psnr filter, over the luma and chroma planes); -1 when it cannot be had.
double lowestPsnr(const std::string& file, const std::string& reference) {
    std::string out;
    e2e::runCommand({"ffmpeg", "-v", "error", "-i", file, "-i", reference, "-lavfi", "psnr=stats_file=-", "-f", "null",
                     "-"},
                    &out, 120);
    double lowest = -1.0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        size_t at = line.find("psnr_avg:");
        if (at == std::string::npos) continue;
        const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
        const double psnr = value == "inf" ? 1000.0 : std::atof(value.c_str());
        lowest = lowest < 0.0 ? psnr : std::min(lowest, psnr);
    }
    return lowest;
}

// capture-farm ARGS..., run in the scratch folder as a user runs it; its
// standard error goes to `log`. The exit status.
int runFarm(const Scratch& s, const std::vector<std::string>& args, const std::string& log,
            const std::string& path = "") {
    std::vector<std::string> argv = {"sh", "-c", "cd \"$FARM_PIECE\" && exec \"$0\" \"$@\" 2>\"$FARM_LOG\"",
                                     FARM_SCRIPT};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = {"FARM_PIECE=" + s.dir(), "FARM_LOG=" + log, "PD_PROGRAM=" + e2e::programPath()};
    if (!path.empty()) env.push_back("PATH=" + path);
    return e2e::runCommand(argv, nullptr, kFarmBound, env);
}

std::vector<std::string> farmArgs(const std::string& file, std::vector<std::string> more,
                                  const std::vector<std::string>& stretch = kStretch) {
    std::vector<std::string> args = {file};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), stretch.begin(), stretch.end());
    return args;
}

struct FileStamp {
    ino_t inode = 0;
    long long modified = 0;
    bool operator==(const FileStamp& o) const { return inode == o.inode && modified == o.modified; }
};

FileStamp stampOf(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return {};
    return {info.st_ino, (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

// Waits until try `attempt` of chunk `chunk` has drawn its first frame, then
// cancels its Slurm task (its id from the try's job file). False when it never got there.
bool cancelOnceDrawing(const std::string& work, int chunk, int attempt) {
    char base[64];
    std::snprintf(base, sizeof base, "/chunk-%04d.try%d", chunk, attempt);
    const std::string job = work + base + ".job";
    const std::string log = work + base + ".log";
    if (!e2e::waitUntil([&] { return contains(fileText(log), "frame 1 of"); }, kFarmBound, 0.1)) return false;
    std::string id = fileText(job);
    id.erase(id.find_last_not_of("\n") + 1);
    return !id.empty() && e2e::runCommand({"scancel", id}, nullptr, 30) == 0;
}

class Farm : public ::testing::Test {
protected:
    // One cluster, one scratch folder and these runs for all, side by side
    // (much of a run is waiting: for a start, a queue, a look at it):
    //   one.mp4, one.mkv  the one-process captures of the stretch;
    //   slurm.mp4         4 chunks on Slurm with a lossless master, chunk 3
    //                     cancelled on its first try, and an squeue that fails
    //                     its first three answers;
    //   resumed.mp4       4 chunks on Slurm without retries, chunk 3 cancelled;
    //   local.mp4         the same plan, one chunk after another here.
    static void SetUpTestSuite() {
        s = new Scratch(3.0);
        x = new e2e::XServer(640, 480);
        slurm = new SlurmCluster();
        slurmUp = slurm->start(&slurmError);
        if (!s->ok() || !x->ok()) return;
        std::thread oneProcess([] {
            for (const char* file : {"one.mp4", "one.mkv"}) {
                std::vector<std::string> args = {"-capture", file};
                if (contains(file, ".mkv")) args.push_back("-lossless");
                args.insert(args.end(), kStretch.begin(), kStretch.end());
                e2e::Program one(*x, *s, args);
                oneStatus = one.waitForExit(kFarmBound);
                oneErrors = one.errors();
                if (oneStatus != 0) return;
            }
        });
        std::thread slurmRun, failingRun;
        if (slurmUp) {
            slurmRun = std::thread(runSlurm);
            failingRun = std::thread(runFailing);
        }
        localStatus = runFarm(*s, farmArgs("local.mp4", {"--local", "1", "--chunks", "4"}, kStretchOctal),
                              s->path("../farm-local.log"));
        for (std::thread* run : {&oneProcess, &slurmRun, &failingRun})
            if (run->joinable()) run->join();
    }
    static void runFailing() {
        s->write("resumed.mp4", "an earlier video");
        std::thread farm([] { failingStatus = runFarm(*s, failingArgs(), s->path("../farm-cancel.log")); });
        failingCancelled = cancelOnceDrawing(s->path("resumed.mp4.farm"), 3, 1);
        farm.join();
    }
    static std::vector<std::string> failingArgs() {
        return farmArgs("resumed.mp4", {"--slurm", "--chunks", "4", "--retries", "0"});
    }
    static void runSlurm() {
        // The stand-in: three failures as a busy controller gives them, then the real squeue.
        std::string real;
        e2e::runCommand({"sh", "-c", "command -v squeue"}, &real, 10);
        real.erase(real.find_last_not_of("\n") + 1);
        const std::string folder = s->path("../standin");
        mkdir(folder.c_str(), 0755);
        s->write("../standin/squeue", "#!/bin/sh\nn=$(cat \"$0.count\" 2>/dev/null || echo 0)\necho $((n + 1)) > \"$0.count\"\n"
                                      "if [ \"$n\" -lt 3 ]; then\n"
                                      "  echo 'slurm_load_jobs error: Socket timed out on send/recv operation' >&2\n"
                                      "  exit 1\nfi\nexec " + real + " \"$@\"\n");
        chmod((folder + "/squeue").c_str(), 0755);
        const std::string path = folder + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        std::thread farm([&] {
            slurmStatus = runFarm(
                *s, farmArgs("slurm.mp4", {"--slurm", "--chunks", "4", "--master", "slurm.mkv", "--keep"}),
                s->path("../farm-slurm.log"), path);
        });
        slurmCancelled = cancelOnceDrawing(s->path("slurm.mp4.farm"), 3, 1);
        farm.join();
        standinCalls = std::atoi(fileText(folder + "/squeue.count").c_str());
    }
    static void TearDownTestSuite() {
        delete slurm;
        delete x;
        delete s;
    }
    void SetUp() override {
        ASSERT_TRUE(s->ok()) << s->error();
        ASSERT_TRUE(x->ok()) << x->error();
        ASSERT_EQ(oneStatus, 0) << oneErrors;
    }
    // For the tests of the shared Slurm run; the caller returns when it is
    // skipped or failed.
    void needSlurmRun() {
        if (!slurmUp) SKIP_WITHOUT_SERVER_UNLESS_CI("no Slurm cluster: " + slurmError);
        ASSERT_EQ(slurmStatus, 0) << fileText(s->path("../farm-slurm.log"));
    }
    bool slurmRunMissing() { return IsSkipped() || HasFatalFailure(); }
    static std::string one(const char* stream) { return decodedChecksums(s->path("one.mp4"), stream); }

    static Scratch* s;
    static e2e::XServer* x;
    static SlurmCluster* slurm;
    static bool slurmUp;
    static std::string slurmError;
    static int oneStatus;
    static std::string oneErrors;
    static int slurmStatus;
    static bool slurmCancelled;
    static int standinCalls;
    static int localStatus;
    static int failingStatus;
    static bool failingCancelled;
};

Scratch* Farm::s = nullptr;
e2e::XServer* Farm::x = nullptr;
SlurmCluster* Farm::slurm = nullptr;
bool Farm::slurmUp = false;
std::string Farm::slurmError;
int Farm::oneStatus = e2e::kTimedOut;
std::string Farm::oneErrors;
int Farm::slurmStatus = e2e::kTimedOut;
bool Farm::slurmCancelled = false;
int Farm::standinCalls = 0;
int Farm::localStatus = e2e::kTimedOut;
int Farm::failingStatus = e2e::kTimedOut;
bool Farm::failingCancelled = false;

// The H.264 file is reproducible: wherever and in whatever order the chunks
// were drawn, the same plan gives the same bytes. "-fps 08" is eight.
TEST_F(Farm, SlurmAndOneChunkAtATimeHereGiveTheSameBytes) {
    needSlurmRun();
    if (slurmRunMissing()) return;
    const std::string said = fileText(s->path("../farm-local.log"));
    ASSERT_EQ(localStatus, 0) << said;
    EXPECT_TRUE(contains(said, "10 frames in 4 chunks")) << said;
    EXPECT_TRUE(contains(said, "4 of 4 chunks done")) << said;
    const std::string bytes = s->read("slurm.mp4");
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_TRUE(bytes == s->read("local.mp4")) << "the Slurm run and the local run differ";
    EXPECT_FALSE(s->exists("local.mp4.farm")) << "the work folder is left";
}

// The farm's frames are the one-process capture's, but for each chunk's own
// key frame: within a bound; the lossless master holds its very frames, and
// the sound is the music's own stretch, with no gap or click at the joins
// (0.25, 0.625 and 0.875 s).
TEST_F(Farm, TheFramesAndTheSoundAreTheOneProcessCaptures) {
    needSlurmRun();
    if (slurmRunMissing()) return;
    const std::string frames = one("0:v:0");
    ASSERT_EQ(std::count(frames.begin(), frames.end(), '\n'), 10);
    const double psnr = lowestPsnr(s->path("slurm.mp4"), s->path("one.mp4"));
    std::printf("lowest PSNR of the farm's frames against the one-process capture: %.2f dB\n", psnr);
    EXPECT_GE(psnr, kPsnrFloor);
    EXPECT_EQ(decodedChecksums(s->path("slurm.mkv"), "0:v:0"), decodedChecksums(s->path("one.mkv"), "0:v:0"));
    EXPECT_EQ(decodedChecksums(s->path("slurm.mp4"), "0:a:0"), one("0:a:0"));
    const std::vector<double> music = loudness(s->path("music.mp3"), 0.0, 1.25);
    const std::vector<double> video = loudness(s->path("slurm.mp4"), 0.0, 1.25);
    ASSERT_EQ(video.size(), music.size());
    for (size_t i = 3; i + 3 < music.size(); ++i)
        EXPECT_NEAR(video[i], music[i], 0.1 * music[i] + 0.002) << "at " << i * 0.02 << " s";
}

// Chunk 3, cancelled once while it drew, was tried again by a new task and the
// run succeeded, each try's log kept; the three failed answers of the queue
// were waited out, and nothing was said to have failed.
TEST_F(Farm, ACancelledChunkIsTriedAgainAndAQueueThatFailsIsNoAnswer) {
    needSlurmRun();
    if (slurmRunMissing()) return;
    const std::string said = fileText(s->path("../farm-slurm.log"));
    ASSERT_TRUE(slurmCancelled) << said;
    EXPECT_GT(standinCalls, 3) << said;
    EXPECT_TRUE(contains(said, "submitted job array ")) << said;
    EXPECT_TRUE(contains(said, "chunk 3 of 4 (frames 7-9, 0.875 s to 1.125 s), try 1: cancelled")) << said;
    EXPECT_TRUE(contains(said, "chunk-0003.try1.log; trying again")) << said;
    EXPECT_FALSE(contains(said, "failed")) << said;
    EXPECT_TRUE(contains(said, "lossless master")) << said;
    for (const char* log : {"chunk-0003.try1.log", "chunk-0003.try2.log", "chunk-0002.try1.log"})
        EXPECT_TRUE(s->exists(std::string("slurm.mp4.farm/") + log)) << log;
}

// Cancelled on its only try, chunk 3 fails the run, named with its frames and
// its try's log; FILE stays as it was. A try where the inputs differ from
// those at submission fails and says so. --resume renders chunk 3 alone (the
// others' files untouched) and gives the same bytes as the run that had no
// failure; asked again without FILE, it joins alone without rendering.
TEST_F(Farm, AChunkPastItsTriesIsNamedAndResumeRendersItAlone) {
    if (!slurmUp) SKIP_WITHOUT_SERVER_UNLESS_CI("no Slurm cluster: " + slurmError);
    const std::string log = s->path("../farm-cancel.log");
    const std::string work = s->path("resumed.mp4.farm");
    ASSERT_TRUE(failingCancelled) << fileText(log);
    const std::string said = fileText(log);
    EXPECT_EQ(failingStatus, 1) << said;
    EXPECT_TRUE(contains(said, "chunk 3 of 4 (frames 7-9, 0.875 s to 1.125 s) failed on its last try (1 try in "
                               "this run): cancelled (signal); log: " + work + "/chunk-0003.try1.log"))
        << said;
    EXPECT_TRUE(contains(said, "1 of 4 chunks missing; \"" + s->path("resumed.mp4") + "\" not written")) << said;
    EXPECT_EQ(s->read("resumed.mp4"), "an earlier video");

    // A try where the script differs from the one checked at submission.
    const std::string script = s->read("script.txt");
    s->write("script.txt", script + "\n");
    const std::string taskLog = s->path("../farm-task.log");
    EXPECT_EQ(runFarm(*s, {"--task", work, "3", "9"}, taskLog), 1);
    EXPECT_TRUE(contains(fileText(taskLog), "the inputs here differ from those at submission")) << fileText(taskLog);
    EXPECT_TRUE(contains(fileText(taskLog), "script.txt")) << fileText(taskLog);
    s->write("script.txt", script);

    std::map<int, FileStamp> before;
    for (int k : {0, 1, 2}) before[k] = stampOf(work + "/chunk-000" + std::to_string(k) + ".mp4");
    std::vector<std::string> resume = failingArgs();
    resume.insert(resume.end(), {"--resume", "--keep"});
    const std::string resumeLog = s->path("../farm-resume.log");
    ASSERT_EQ(runFarm(*s, resume, resumeLog), 0) << fileText(resumeLog);
    EXPECT_TRUE(contains(fileText(resumeLog), "resuming: 3 of 4 chunks complete")) << fileText(resumeLog);
    EXPECT_TRUE(contains(fileText(resumeLog), "(1 chunk of 4)")) << fileText(resumeLog);
    // The rate counts what this run draws, not the chunks found complete:
    // never the hundreds of frames a second of frames that were there already.
    std::istringstream rates(fileText(resumeLog));
    std::string word, previous;
    while (rates >> word) {
        if (word == "frames/s,") {
            EXPECT_LT(std::atof(previous.c_str()), 50.0) << fileText(resumeLog);
        }
        previous = word;
    }
    for (int k : {0, 1, 2})
        EXPECT_TRUE(stampOf(work + "/chunk-000" + std::to_string(k) + ".mp4") == before[k]) << "chunk " << k;
    if (slurmStatus == 0) {
        EXPECT_TRUE(s->read("resumed.mp4") == s->read("slurm.mp4")) << "not the same bytes";
    }

    s->remove("resumed.mp4");
    ASSERT_EQ(runFarm(*s, resume, resumeLog), 0) << fileText(resumeLog);
    EXPECT_TRUE(contains(fileText(resumeLog), "resuming: 4 of 4 chunks complete")) << fileText(resumeLog);
    EXPECT_FALSE(contains(fileText(resumeLog), "submitted job array")) << fileText(resumeLog);
    if (slurmStatus == 0) {
        EXPECT_TRUE(s->read("resumed.mp4") == s->read("slurm.mp4")) << "not the same bytes";
    }
}

// Refused before anything runs: the status, one reason (a command line's
// refusal adds the usage), nothing made. And plans told by --dry-run: at
// least N chunks for --local N, "08" frames a second as eight.
TEST_F(Farm, BadCommandLinesAreRefusedAndPlansAreToldBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
        const char* script;  // "missing", "folder", or null for the piece's own
    } cases[] = {
        {{"x.mp4"}, 2, "say where the chunks run: --slurm or --local N", nullptr},
        {{"x.mp4", "--local", "0"}, 2, "--local takes how many chunks run at once", nullptr},
        {{"x.mp4", "--local", "2", "--chunks", "many"}, 2, "--chunks takes a number of chunks", nullptr},
        {{"x.mp4", "--local", "2", "--retries", "-1"}, 2, "--retries takes how many times", nullptr},
        {{"x.mp4", "--local", "2", "--", "-p", "big"}, 2, "sbatch options go with --slurm only", nullptr},
        {{"x.mp4", "--local", "2", "-fps"}, 2, "-fps needs a value", nullptr},
        {{"x.mp4", "--local", "2", "--master"}, 2, "--master needs a value", nullptr},
        {{"x.mp4", "--local", "2", "--master", "m.mp4"}, 2, "--master writes Matroska", nullptr},
        {{"x.mp4", "--local", "2", "--master", "x.mp4.mkv", "-fps", "0"}, 2, "-fps takes a whole number", nullptr},
        {{"music.mp3", "--local", "2"}, 2, "will not write over \"music.mp3\"", nullptr},
        {{"x.mkv", "--local", "2", "--master", "./x.mkv"}, 2, "--master needs a file of its own", nullptr},
        {{"x.mp4", "--local", "2"}, 1, "capture-farm: there is no \"script.txt\" here", "missing"},
        {{"x.mp4", "--local", "2"}, 1, "capture-farm: cannot read \"script.txt\": not a regular file", "folder"},
    };
    const std::string script = s->read("script.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.script) s->remove("script.txt");
        if (c.script && std::string(c.script) == "folder") mkdir(s->path("script.txt").c_str(), 0755);
        const std::vector<std::string> before = s->list();
        const std::string log = s->path("../farm-refused.log");
        EXPECT_EQ(runFarm(*s, c.args, log), c.status);
        const std::string said = fileText(log);
        EXPECT_TRUE(contains(said, c.message)) << said;
        if (c.script) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        EXPECT_EQ(s->list(), before);
        if (c.script) {
            rmdir(s->path("script.txt").c_str());
            s->write("script.txt", script);
        }
    }
    struct Plan {
        std::vector<std::string> args;
        const char* said;
    } plans[] = {
        {{"p.mp4", "--local", "2", "--dry-run", "-fps", "8", "-to", "0.5"}, "4 frames in 2 chunks;"},
        {{"p.mp4", "--local", "1", "--dry-run", "-fps", "08", "-to", "1"},
         "8 frames in 1 chunk;"},
        {{"p.mp4", "--slurm", "--chunks", "3", "--dry-run", "-fps", "09", "-from", "1", "-to", "2"},
         "chunk 2: frames 6-8, 1.667 s to 1.889 s"},
    };
    for (const Plan& p : plans) {
        SCOPED_TRACE(p.said);
        const std::vector<std::string> before = s->list();
        const std::string log = s->path("../farm-plan.log");
        EXPECT_EQ(runFarm(*s, p.args, log), 0) << fileText(log);
        EXPECT_TRUE(contains(fileText(log), p.said)) << fileText(log);
        EXPECT_EQ(s->list(), before);
    }
}

}  // namespace
