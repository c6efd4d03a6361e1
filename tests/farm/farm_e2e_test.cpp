// scripts/capture-farm end to end: 2 s of the piece at 160 x 90, 5 frames a
// second (10 frames), rendered in chunks on a one-node Slurm cluster the test
// starts itself, and on this machine without Slurm. The joined video must
// decode to the very frames and sound of a one-process capture of the same
// stretch; a chunk cancelled mid-way must fail the run with its range named,
// and --resume must render that chunk alone and give the same video.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "server_skip.h"
#include "slurm_cluster.h"
#include "file_text.h"

namespace {

using e2e::Scratch;

// Generous: each chunk starts the program (a 115 MB cloud, the shaders) on a
// virtual display of its own, and a frame takes seconds on a loaded machine.
const double kFarmBound = 900;

const std::vector<std::string> kStretch = {"-fps", "5", "-size", "160x90", "-to", "2"};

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

// capture-farm FILE ARGS..., run in the scratch folder as a user runs it; its
// standard error goes to `log`. The exit status.
int runFarm(const Scratch& s, const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> argv = {"sh", "-c", "cd \"$FARM_PIECE\" && exec \"$0\" \"$@\" 2>\"$FARM_LOG\"",
                                     FARM_SCRIPT};
    argv.insert(argv.end(), args.begin(), args.end());
    return e2e::runCommand(argv, nullptr, kFarmBound,
                           {"FARM_PIECE=" + s.dir(), "FARM_LOG=" + log, "PD_PROGRAM=" + e2e::programPath()});
}

std::vector<std::string> farmArgs(const std::string& file, std::vector<std::string> more) {
    std::vector<std::string> args = {file};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), kStretch.begin(), kStretch.end());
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

class Farm : public ::testing::Test {
protected:
    // One cluster and one scratch folder for all; the one-process capture of
    // the stretch is what every farm run must give.
    static void SetUpTestSuite() {
        s = new Scratch(3.0);
        x = new e2e::XServer(640, 480);
        slurm = new SlurmCluster();
        slurmUp = slurm->start(&slurmError);
        if (!s->ok() || !x->ok()) return;
        std::vector<std::string> args = {"-capture", "one.mp4"};
        args.insert(args.end(), kStretch.begin(), kStretch.end());
        e2e::Program one(*x, *s, args);
        oneStatus = one.waitForExit(kFarmBound);
        oneErrors = one.errors();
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
    static std::string one(const char* stream) { return decodedChecksums(s->path("one.mp4"), stream); }

    static Scratch* s;
    static e2e::XServer* x;
    static SlurmCluster* slurm;
    static bool slurmUp;
    static std::string slurmError;
    static int oneStatus;
    static std::string oneErrors;
};

Scratch* Farm::s = nullptr;
e2e::XServer* Farm::x = nullptr;
SlurmCluster* Farm::slurm = nullptr;
bool Farm::slurmUp = false;
std::string Farm::slurmError;
int Farm::oneStatus = e2e::kTimedOut;
std::string Farm::oneErrors;

// Four chunks as a Slurm job array and a join job: the same frames and the
// same sound as the one-process capture, the sound the music's own stretch
// with no gap at the joins, and the work folder gone once the video is made.
TEST_F(Farm, SlurmChunksJoinToTheOneProcessCapture) {
    if (!slurmUp) SKIP_WITHOUT_SERVER_UNLESS_CI("no Slurm cluster: " + slurmError);
    const std::string log = s->path("../farm-slurm.log");
    ASSERT_EQ(runFarm(*s, farmArgs("slurm.mp4", {"--slurm", "--chunks", "4"}), log), 0) << fileText(log);
    const std::string said = fileText(log);
    EXPECT_TRUE(contains(said, "10 frames in 4 chunks")) << said;
    EXPECT_TRUE(contains(said, "submitted job array ")) << said;
    EXPECT_TRUE(contains(said, "4 of 4 chunks done")) << said;

    const std::string frames = one("0:v:0");
    ASSERT_EQ(std::count(frames.begin(), frames.end(), '\n'), 10);
    EXPECT_EQ(decodedChecksums(s->path("slurm.mp4"), "0:v:0"), frames);
    EXPECT_EQ(decodedChecksums(s->path("slurm.mp4"), "0:a:0"), one("0:a:0"));
    // The music from 0 to 2 s, 20 ms at a time: the joins at 0.4, 1.0 and
    // 1.4 s are not heard (the tone's fades at its ends aside).
    const std::vector<double> music = loudness(s->path("music.mp3"), 0.0, 2.0);
    const std::vector<double> video = loudness(s->path("slurm.mp4"), 0.0, 2.0);
    ASSERT_EQ(video.size(), music.size());
    for (size_t i = 3; i + 3 < music.size(); ++i)
        EXPECT_NEAR(video[i], music[i], 0.1 * music[i] + 0.002) << "at " << i * 0.02 << " s";
    EXPECT_FALSE(s->exists("slurm.mp4.farm")) << "the work folder is left";
}

// A chunk cancelled while it renders fails the run, named with its frames
// and log, and FILE stays as it was. A chunk run where the inputs differ from
// those at submission fails and says so. --resume renders the cancelled chunk
// alone (the others' files untouched) and makes the same video.
TEST_F(Farm, ACancelledChunkIsNamedAndResumeRendersItAlone) {
    if (!slurmUp) SKIP_WITHOUT_SERVER_UNLESS_CI("no Slurm cluster: " + slurmError);
    s->write("resumed.mp4", "an earlier video");
    const std::string log = s->path("../farm-cancel.log");
    const std::string work = s->path("resumed.mp4.farm");
    int status = e2e::kTimedOut;
    std::thread farm([&] { status = runFarm(*s, farmArgs("resumed.mp4", {"--slurm", "--chunks", "4"}), log); });
    // Chunk 3 holds frames 7-9: cancelled once its first frame is done.
    std::string array;
    const bool caught = e2e::waitUntil(
        [&] {
            std::string said = fileText(log);
            size_t at = said.find("submitted job array ");
            if (at != std::string::npos) array = std::to_string(std::atoi(said.c_str() + at + 20));
            return !array.empty() && contains(fileText(work + "/chunk-0003.log"), "frame 1 of 3");
        },
        kFarmBound, 0.1);
    if (caught) e2e::runCommand({"scancel", array + "_3"}, nullptr, 30);
    farm.join();
    ASSERT_TRUE(caught) << fileText(log);
    const std::string said = fileText(log);
    EXPECT_EQ(status, 1) << said;
    EXPECT_TRUE(contains(said, "chunk 3 of 4 (frames 7-9, 1.400 s to 1.800 s) failed: cancelled")) << said;
    EXPECT_TRUE(contains(said, "log: " + work + "/chunk-0003.log")) << said;
    EXPECT_TRUE(contains(said, "1 of 4 chunks missing; \"resumed.mp4\" not written")) << said;
    EXPECT_EQ(s->read("resumed.mp4"), "an earlier video");

    // The same chunk where the script differs from the one checked at submission.
    const std::string script = s->read("script.txt");
    s->write("script.txt", script + "\n");
    const std::string taskLog = s->path("../farm-task.log");
    EXPECT_EQ(runFarm(*s, {"--task", work, "3"}, taskLog), 1);
    EXPECT_TRUE(contains(fileText(taskLog), "the inputs here differ from those at submission")) << fileText(taskLog);
    EXPECT_TRUE(contains(fileText(taskLog), "script.txt")) << fileText(taskLog);
    s->write("script.txt", script);

    std::map<int, FileStamp> before;
    for (int k : {0, 1, 2}) before[k] = stampOf(work + "/chunk-000" + std::to_string(k) + ".mkv");
    const std::string resumeLog = s->path("../farm-resume.log");
    ASSERT_EQ(runFarm(*s, farmArgs("resumed.mp4", {"--slurm", "--chunks", "4", "--resume", "--keep"}), resumeLog), 0)
        << fileText(resumeLog);
    EXPECT_TRUE(contains(fileText(resumeLog), "resuming: 3 of 4 chunks are complete")) << fileText(resumeLog);
    EXPECT_TRUE(contains(fileText(resumeLog), "(1 of 4 chunks)")) << fileText(resumeLog);
    for (int k : {0, 1, 2})
        EXPECT_TRUE(stampOf(work + "/chunk-000" + std::to_string(k) + ".mkv") == before[k]) << "chunk " << k;
    EXPECT_EQ(decodedChecksums(s->path("resumed.mp4"), "0:v:0"), one("0:v:0"));
    EXPECT_EQ(decodedChecksums(s->path("resumed.mp4"), "0:a:0"), one("0:a:0"));
}

// Without Slurm: two chunks at a time on this machine, the same video.
TEST_F(Farm, LocalChunksJoinToTheOneProcessCapture) {
    const std::string log = s->path("../farm-local.log");
    ASSERT_EQ(runFarm(*s, farmArgs("local.mp4", {"--local", "2", "--chunks", "3"}), log), 0) << fileText(log);
    EXPECT_TRUE(contains(fileText(log), "3 of 3 chunks done")) << fileText(log);
    EXPECT_EQ(decodedChecksums(s->path("local.mp4"), "0:v:0"), one("0:v:0"));
    EXPECT_EQ(decodedChecksums(s->path("local.mp4"), "0:a:0"), one("0:a:0"));
}

// Refused before anything runs: status 2, one reason, nothing made.
TEST_F(Farm, BadCommandLinesAreRefusedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"x.mp4"}, "say where the chunks run: --slurm or --local N"},
        {{"x.mp4", "--local", "0"}, "--local takes how many chunks run at once"},
        {{"x.mp4", "--local", "2", "--chunks", "many"}, "--chunks takes a number of chunks"},
        {{"x.mp4", "--local", "2", "--", "-p", "big"}, "sbatch options go with --slurm only"},
        {{"music.mp3", "--local", "2"}, "will not write over \"music.mp3\""},
        {{"x.mp4", "--local", "2", "-fps", "0"}, "-fps takes a whole number"},
    };
    const std::vector<std::string> before = s->list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string log = s->path("../farm-refused.log");
        EXPECT_EQ(runFarm(*s, c.args, log), 2);
        EXPECT_TRUE(contains(fileText(log), c.message)) << fileText(log);
        EXPECT_EQ(s->list(), before);
    }
}

}  // namespace
