// The capture end to end: the real program writes a real MP4 from a real
// 3-second mp3 on a private X server; ffprobe and ffmpeg read it back. One
// capture is shared by the checks of the file; a second one must give the
// same frames, and a frame must be what the player itself draws at that time.
// Ctrl+C and the failures that can be told before drawing have their own runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "file_text.h"

namespace {

using e2e::Program;
using e2e::Scratch;
using e2e::XServer;

// Generous: start-up builds a 115 MB cloud, and a frame takes from a third of
// a second to seconds on a loaded machine's software renderer.
const double kCaptureBound = 600;
const double kQuickBound = 60;

const int kWidth = 320;
const int kHeight = 180;
const int kFps = 5;
const int kFrames = 15;  // 3 s of music: frames at 0, 0.2, ... 2.8, the first within 0.2 s of the end

const std::vector<std::string> kCaptureArgs = {"-capture", "out.mp4", "-fps", "5", "-size", "320x180"};

// The last frame number the capture's progress line showed (0 before the
// first). The line is shown at most four times a second, so on a quick frame
// any number may be passed over.
int lastFrameShown(const std::string& errors) {
    const std::string mark = "capture: frame ";
    const size_t at = errors.rfind(mark);
    return at == std::string::npos ? 0 : std::atoi(errors.c_str() + at + mark.size());
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// One field of one stream, as ffprobe reports it (frames counted by decoding).
std::string probe(const std::string& file, const char* stream, const char* field) {
    std::string out;
    e2e::runCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams", stream, "-show_entries", field,
                     "-of", "default=noprint_wrappers=1:nokey=1", file},
                    &out, 120);
    return trimmed(out);
}

// Frame n of the video as RGB bytes, top row first.
std::string decodedFrame(const std::string& file, int n) {
    std::string out;
    e2e::runCommand({"ffmpeg", "-v", "error", "-i", file, "-vf", "select=eq(n\\," + std::to_string(n) + ")",
                     "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                    &out, 120);
    return out;
}

// Mean difference of brightness per pixel (the video keeps colour at a
// quarter of the resolution, so brightness is what it keeps best).
double meanLumaDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    const unsigned char* p = (const unsigned char*)a.data();
    const unsigned char* q = (const unsigned char*)b.data();
    double sum = 0.0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        double lumaA = 0.299 * p[i] + 0.587 * p[i + 1] + 0.114 * p[i + 2];
        double lumaB = 0.299 * q[i] + 0.587 * q[i + 1] + 0.114 * q[i + 2];
        sum += std::fabs(lumaA - lumaB);
    }
    return sum / (double)(a.size() / 3);
}

// A checksum of every file under the working directory, by its path there:
// what the program reads and what was there before must come out the same.
std::map<std::string, uint64_t> folderChecksums(const Scratch& s) {
    std::map<std::string, uint64_t> sums;
    std::string listing;
    e2e::runCommand({"find", s.dir(), "-type", "f"}, &listing);
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string path = listing.substr(at, end - at);
        at = end + 1;
        std::string bytes = s.read(path.substr(s.dir().size() + 1));
        uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
        sums[path.substr(s.dir().size() + 1)] = hash;
    }
    return sums;
}

class Capture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        x = new XServer(640, 480);
        // A script of the player's two default keyframes (a capture refuses
        // to draw without a script), so the cloud moves with time alone, the
        // same for the capture and the player.
        s = new Scratch(3.0, false);
        if (!x->ok() || !s->ok()) return;
        s->write("script.txt", e2e::scriptText({0.0f, 3.0f}));
        Program p(*x, *s, kCaptureArgs);
        status = p.waitForExit(kCaptureBound);
        errors = p.errors();
    }
    static void TearDownTestSuite() {
        delete s;
        delete x;
    }
    void SetUp() override {
        ASSERT_TRUE(x->ok()) << x->error();
        ASSERT_TRUE(s->ok()) << s->error();
        ASSERT_EQ(status, 0) << errors;
    }
    static XServer* x;
    static Scratch* s;
    static int status;
    static std::string errors;
};

XServer* Capture::x = nullptr;
Scratch* Capture::s = nullptr;
int Capture::status = e2e::kTimedOut;
std::string Capture::errors;

TEST_F(Capture, IsAnOrdinaryVideoAsLongAsThePlayerPlays) {
    const std::string file = s->path("out.mp4");
    EXPECT_EQ(probe(file, "v:0", "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames"),
              "h264\n320\n180\nyuv420p\n5/1\n" + std::to_string(kFrames));
    EXPECT_NEAR(std::atof(probe(file, "v:0", "stream=duration").c_str()), (double)kFrames / kFps, 1e-3);
    EXPECT_NEAR(std::atof(probe(file, "v:0", "stream=start_time").c_str()), 0.0, 1e-3);
    // The music, from its own time 0, cut where the frames end.
    EXPECT_EQ(probe(file, "a:0", "stream=codec_name,sample_rate"), "aac\n44100");
    EXPECT_NEAR(std::atof(probe(file, "a:0", "stream=start_time").c_str()), 0.0, 0.03);
    EXPECT_NEAR(std::atof(probe(file, "a:0", "stream=duration").c_str()), 3.0, 0.05);
    EXPECT_NEAR(std::atof(probe(file, "", "format=duration").c_str()), 3.0, 0.05);

    // What it said on the way, and nothing left beside the output.
    EXPECT_TRUE(contains(errors, "\rcapture: frame 15 of 15,")) << errors;
    EXPECT_TRUE(contains(errors, "capture: 15 frames at 5 frames/s, 320 x 180, written to \"out.mp4\"")) << errors;
    for (const std::string& name : s->list()) EXPECT_FALSE(contains(name, ".part")) << name;
}

TEST_F(Capture, ASecondCaptureGivesTheSameFrames) {
    std::string first = e2e::decodedChecksums(s->path("out.mp4"), "0:v:0");
    ASSERT_FALSE(first.empty());
    Program again(*x, *s, {"-capture", "again.mp4", "-size", "320x180", "-fps", "5"});
    ASSERT_EQ(again.waitForExit(kCaptureBound), 0) << again.errors();
    EXPECT_EQ(e2e::decodedChecksums(s->path("again.mp4"), "0:v:0"), first);
}

// The player's own start-up and renderer draw frames 6, 7 and 8's times in
// a full-screen window of the capture's size; frame 7 of the video must be
// close to the player's frame at its time, and closer to it than to its
// neighbours' (H.264 and 4:2:0 colour are lossy, so not equal).
TEST_F(Capture, AFrameIsThePlayersFrameAtItsTime) {
    XServer screen(kWidth, kHeight);
    ASSERT_TRUE(screen.ok()) << screen.error();
    std::vector<std::string> argv = {PLAYER_FRAME, s->dir(), s->path("../player")};
    for (int n = 6; n <= 8; ++n) {
        char time[32];
        std::snprintf(time, sizeof time, "%.17g", (double)n / (double)kFps);
        argv.push_back(time);
    }
    ASSERT_EQ(screen.run(argv, nullptr, kCaptureBound), 0);
    std::string player[3];
    for (int i = 0; i < 3; ++i) {
        FILE* in = std::fopen(s->path("../player-" + std::to_string(i) + ".rgb").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) player[i].append(buffer, n);
        std::fclose(in);
        ASSERT_EQ(player[i].size(), (size_t)kWidth * kHeight * 3);
    }
    std::string captured = decodedFrame(s->path("out.mp4"), 7);
    ASSERT_EQ(captured.size(), (size_t)kWidth * kHeight * 3);

    double own = meanLumaDifference(captured, player[1]);
    double before = meanLumaDifference(captured, player[0]);
    double after = meanLumaDifference(captured, player[2]);
    std::printf("mean brightness difference: %.2f at its time, %.2f / %.2f at the neighbours'\n", own, before, after);
    // Measured here: 1.8 at its own time, 3.4 and 3.9 at the neighbours'; a
    // picture upside down or a frame late is far off.
    EXPECT_LT(own, 3.0);
    EXPECT_LT(own * 1.5, before);
    EXPECT_LT(own * 1.5, after);
}

// "-from 1.4 -to 2.2": frames at 1.4, 1.6, 1.8 and 2.0 s, each the whole
// capture's frame at that time, and a sound track as long as they are.
TEST_F(Capture, AStretchHoldsTheWholeCapturesFramesAtTheirTimes) {
    Program part(*x, *s, {"-capture", "part.mp4", "-size", "320x180", "-fps", "5", "-from", "1.4", "-to", "2.2"});
    ASSERT_EQ(part.waitForExit(kCaptureBound), 0) << part.errors();
    EXPECT_TRUE(contains(part.errors(), "capture: 4 frames at 5 frames/s")) << part.errors();
    EXPECT_EQ(probe(s->path("part.mp4"), "v:0", "stream=nb_read_frames"), "4");
    EXPECT_NEAR(std::atof(probe(s->path("part.mp4"), "", "format=duration").c_str()), 0.8, 0.1);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        std::string frame = decodedFrame(s->path("part.mp4"), n);
        double own = meanLumaDifference(frame, decodedFrame(s->path("out.mp4"), 7 + n));
        // Both are lossy encodings of the same picture; a frame off by one
        // (0.2 s) differs as much as neighbouring frames do (about 3.5).
        EXPECT_LT(own, 1.5);
        EXPECT_LT(own * 1.5, meanLumaDifference(frame, decodedFrame(s->path("out.mp4"), 6 + n)));
    }
}

// Ctrl+C: the frames done so far become a finished, playable file.
TEST(CaptureStop, CtrlCFinishesTheFileWithTheFramesDone) {
    XServer x(640, 480);
    Scratch s(30.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    Program p(x, s, {"-capture", "out.mp4", "-fps", "5", "-size", "160x90"});
    ASSERT_TRUE(e2e::waitUntil([&] { return lastFrameShown(p.errors()) >= 3 || !p.running(); },
                               kCaptureBound, 0.1))
        << p.errors();
    ASSERT_EQ(kill(p.pid(), SIGINT), 0) << p.errors();
    ASSERT_EQ(p.waitForExit(kCaptureBound), 130) << p.errors();
    EXPECT_TRUE(contains(p.errors(), "capture: stopped after ")) << p.errors();
    EXPECT_TRUE(contains(p.errors(), " of 150 frames; \"out.mp4\" holds them")) << p.errors();

    int frames = std::atoi(probe(s.path("out.mp4"), "v:0", "stream=nb_read_frames").c_str());
    EXPECT_GE(frames, 3);
    EXPECT_LT(frames, 150);
    EXPECT_EQ(probe(s.path("out.mp4"), "a:0", "stream=codec_name"), "aac");
    // The sound stops with the pictures.
    double video = std::atof(probe(s.path("out.mp4"), "v:0", "stream=duration").c_str());
    EXPECT_NEAR(video, frames / 5.0, 1e-3);
    EXPECT_NEAR(std::atof(probe(s.path("out.mp4"), "", "format=duration").c_str()), video, 0.1);
    for (const std::string& name : s.list()) EXPECT_FALSE(contains(name, ".part")) << name;
}

// Stopped over an existing file: that file stays byte for byte, the frames
// done go beside it, and the status names the signal as a shell would.
TEST(CaptureStop, OverAnExistingFileKeepsItAndPutsTheFramesBeside) {
    struct Case {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    XServer x(640, 480);
    ASSERT_TRUE(x.ok()) << x.error();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Scratch s(30.0);
        ASSERT_TRUE(s.ok()) << s.error();
        s.write("out.mp4", "an earlier video");
        const std::map<std::string, uint64_t> before = folderChecksums(s);
        Program p(x, s, {"-capture", "out.mp4", "-fps", "5", "-size", "160x90"});
        ASSERT_TRUE(e2e::waitUntil([&] { return lastFrameShown(p.errors()) >= 3 || !p.running(); },
                                   kCaptureBound, 0.1))
            << p.errors();
        ASSERT_EQ(kill(p.pid(), c.signal), 0) << p.errors();
        ASSERT_EQ(p.waitForExit(kCaptureBound), c.status) << p.errors();
        EXPECT_TRUE(contains(p.errors(), "\"out.mp4\" is left as it was, \"out.partial.mp4\" holds them"))
            << p.errors();
        std::map<std::string, uint64_t> after = folderChecksums(s);
        ASSERT_EQ(after.count("out.partial.mp4"), 1u);
        after.erase("out.partial.mp4");
        EXPECT_EQ(after, before) << "the earlier video and every input as they were, nothing else left";
        int frames = std::atoi(probe(s.path("out.partial.mp4"), "v:0", "stream=nb_read_frames").c_str());
        EXPECT_GE(frames, 3);
        EXPECT_LT(frames, 150);
    }
}

// The X server going away mid-capture: no frame can be finished, so the
// capture fails, leaves no file behind and an existing output as it was.
TEST(CaptureStop, ALostDisplayFailsAndWritesNothing) {
    XServer x(640, 480);
    Scratch s(30.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    s.write("out.mp4", "an earlier video");
    const std::map<std::string, uint64_t> before = folderChecksums(s);
    Program p(x, s, {"-capture", "out.mp4", "-fps", "5", "-size", "160x90"});
    ASSERT_TRUE(e2e::waitUntil([&] { return lastFrameShown(p.errors()) >= 3 || !p.running(); },
                               kCaptureBound, 0.1))
        << p.errors();
    x.kill();
    EXPECT_EQ(p.waitForExit(kCaptureBound), 1) << p.errors();
    EXPECT_TRUE(contains(p.errors(), "\ncapture: the connection to the display was lost; nothing written\n"))
        << p.errors();
    EXPECT_EQ(folderChecksums(s), before);
}

// Failures found before any drawing: one line, the status, every file as it
// was (the inputs above all) and nothing new.
TEST(CaptureFailure, EndsAtOnceWithOneMessageAndNoFile) {
    XServer x(640, 480);
    ASSERT_TRUE(x.ok()) << x.error();
    struct Case {
        double musicSeconds;
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* message;
        int status;
        const char* folderFirst;  // made before the run when not null
        bool script = true;       // false: no script.txt
    } cases[] = {
        {3.0, {"-capture", "no/out.mp4"}, {}, "capture: cannot write \"no/out.mp4\": No such file or directory\n", 2,
         nullptr},
        {3.0, {"-capture", "out.mp4"}, {"PATH=/nonexistent"}, "capture: cannot run ffmpeg: No such file", 1, nullptr},
        {0.0, {"-capture", "out.mp4"}, {}, "music.mp3", 1, nullptr},
        {3.0, {"-capture", "out.mp4", "-size", "100x75"}, {}, "capture: -size takes", 2, nullptr},
        {3.0, {"-capture", "my-loop.mp4", "-loop"}, {}, "-loop does not go with -capture", 2, nullptr},
        {3.0, {"-capture", "music.mp3"}, {}, "capture: will not write over \"music.mp3\": it is the music", 2, nullptr},
        {3.0, {"-capture", "script.txt"}, {}, "capture: will not write over \"script.txt\": it is the script", 2,
         nullptr},
        {3.0, {"-capture", "tempo.txt.bak"}, {}, "capture: will not write over \"tempo.txt.bak\": it is the backup of the tempo",
         2, nullptr},
        {3.0, {"-capture", "shaders/x.mp4"}, {}, "it is a file under \"shaders/\"", 2, nullptr},
        {3.0, {"-capture", "videos"}, {}, "capture: \"videos\" is a folder; -capture needs a file name\n", 2, "videos"},
        {3.0, {"-capture", "out.mp4", "-from", "3"}, {}, "capture: -from 3 s is not inside the music", 1, nullptr},
        {3.0, {"-capture", "out.mp4", "-from", "2", "-to", "1"}, {}, "capture: -to (1 s) must come after", 2, nullptr},
        // The player draws its default keyframes without a script; a capture refuses.
        {3.0, {"-capture", "out.mp4"}, {}, "capture: there is no \"script.txt\" here", 1, nullptr, false},
        {3.0, {"-capture", "out.mp4"}, {}, "capture: cannot read \"script.txt\": not a regular file\n", 1,
         "script.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Scratch s(c.musicSeconds);
        ASSERT_TRUE(s.ok()) << s.error();
        if (!c.script) s.remove("script.txt");
        if (c.folderFirst) {
            ASSERT_EQ(mkdir(s.path(c.folderFirst).c_str(), 0755), 0);
        }
        const std::vector<std::string> before = s.list();
        const std::map<std::string, uint64_t> sums = folderChecksums(s);
        Program p(x, s, c.args, c.env);
        EXPECT_EQ(p.waitForExit(kQuickBound), c.status) << p.errors();
        EXPECT_TRUE(contains(p.errors(), c.message)) << p.errors();
        EXPECT_EQ(s.list(), before);
        EXPECT_EQ(folderChecksums(s), sums);
    }
}

}  // namespace
