// A piece of the user's own, end to end, with the real program:
// - `-new` from a made piece of music (clicks at 96 bpm, the first at 0.3 s,
//   as a WAV, so it goes through ffmpeg and lame), then a capture of its
//   first two beats with Flash at 1: the picture's brightness jumps fall on
//   that music's beats, within a frame at 30 frames a second, and not on
//   120 bpm's; the capture also says that the autosave holds newer work;
// - the shipped demo, captured as it ships, gives the frames its former
//   shader gave (which beat on the time alone), bit for bit;
// - `-new` refuses a folder that is not empty, and a music it cannot read
//   leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "timeline/overlays_file.h"
#include "timeline/tempo_file.h"

namespace {

namespace fs = std::filesystem;
using e2e::Program;
using e2e::Scratch;
using e2e::XServer;

const double kCaptureBound = 900;
const double kQuickBound = 120;

const double kBpm = 96.0;
const double kFirstBeat = 0.3;
const double kMusicSeconds = 12.0;
const int kFps = 30;

// A kick-like click on every beat, from the first beat on, as a stereo WAV.
bool writeClicks(const std::string& path) {
    char expression[160];
    std::snprintf(expression, sizeof expression,
                  "aevalsrc='0.8*sin(2*PI*150*t)*exp(-40*mod(t-%g,%g))*gte(t,%g)':s=44100:d=%g", kFirstBeat,
                  60.0 / kBpm, kFirstBeat, kMusicSeconds);
    return e2e::runCommand({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", expression, "-ac", "2", path}) == 0;
}

// A script of two keyframes at 0 and `end`: every value 0.5 but the exposure
// low (no pixel clipped white) and the flash full.
std::string flashScript(float end) {
    std::string text = "2\n";
    for (float time : {0.0f, end}) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f\t", time);
        text += line;
        for (int v = 0; v < 18; ++v) {
            text += v == 12 ? "0.25000" : v == 17 ? "1.00000" : "0.50000";
            text += v < 17 ? " " : "\n";
        }
    }
    return text;
}

void setModified(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Mean brightness of each frame of a video, in order.
std::vector<double> frameBrightness(const std::string& file, int width, int height) {
    std::string grey;
    e2e::runCommand({"ffmpeg", "-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "gray", "-"}, &grey, 120);
    std::vector<double> means;
    const size_t size = (size_t)width * height;
    for (size_t at = 0; at + size <= grey.size(); at += size) {
        double sum = 0;
        for (size_t i = 0; i < size; ++i) sum += (unsigned char)grey[at + i];
        means.push_back(sum / (double)size);
    }
    return means;
}

double distanceToGrid(double t, double first, double step) {
    return std::fabs(std::remainder(t - first, step));
}

TEST(NewPiece, ItsPictureBeatsOnItsOwnMusic) {
    XServer x(640, 480);
    Scratch s(0.0, false);
    ASSERT_TRUE(x.ok() && s.ok()) << x.error() << s.error();
    // An existing empty folder is taken: the scratch folder, emptied.
    for (const fs::directory_entry& entry : fs::directory_iterator(s.dir())) fs::remove_all(entry.path());
    const std::string wav = s.dir() + "/../clicks.wav";
    ASSERT_TRUE(writeClicks(wav));

    std::string said;
    ASSERT_EQ(e2e::runCommand({e2e::programPath(), "-new", s.dir(), wav}, &said, kQuickBound), 0) << said;
    for (const char* name : {"music.mp3", "tempo.txt", "script.txt", "overlays.txt", "value-names.txt",
                             "shaders/main.vlsl", "shaders/main.gprg", "textures/vignette.png"})
        EXPECT_TRUE(s.exists(name)) << name << "\n" << said;
    EXPECT_NE(said.find("converted by ffmpeg and lame"), std::string::npos) << said;
    EXPECT_NE(said.find("confidence"), std::string::npos) << said;
    EXPECT_NE(s.read("tempo.txt").find("# confidence "), std::string::npos) << s.read("tempo.txt");
    Tempo heard;
    std::string why;
    ASSERT_EQ(parseTempoText(s.read("tempo.txt"), kMusicSeconds, &heard, &why), 0) << why;
    EXPECT_NEAR(heard.bpm, kBpm, 0.1);
    EXPECT_NEAR(heard.offset, kFirstBeat, 0.02);
    const std::vector<float> times = e2e::scriptTimes(s.read("script.txt"));
    ASSERT_EQ(times.size(), 2u) << s.read("script.txt");
    EXPECT_EQ(times[0], 0.0f);
    EXPECT_NEAR(times[1], kMusicSeconds, 0.01) << "the last keyframe at the music's end";
    Overlays overlays;
    std::vector<std::string> problems;
    parseOverlaysText(s.read("overlays.txt"), "overlays.txt", &overlays, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_NEAR(overlays.musicCredit - overlays.codeCredit, 3.0, 1e-9) << s.read("overlays.txt");
    EXPECT_GT(overlays.vignetteSettled, 0.0);

    // Flash at 1 in script.txt; the editor's autosave, written later, holds other keyframes.
    s.write("script.txt", flashScript((float)times[1]));
    s.write("script.autosave.txt", e2e::scriptText({0.0f, 5.0f, times[1]}));
    setModified(s.path("script.txt"), 1000000000);
    setModified(s.path("script.autosave.txt"), 1000000600);

    // Two beats, 0.3 and 0.925 s; 120 bpm's would fall at 0.5 s (and 0 and 1 s).
    const double from = 0.25, to = 1.0;
    const int width = 160, height = 90;
    Program capture(x, s, {"-capture", "out.mp4", "-fps", std::to_string(kFps), "-size", "160x90", "-from", "0.25",
                           "-to", "1"});
    ASSERT_EQ(capture.waitForExit(kCaptureBound), 0) << capture.errors();
    EXPECT_NE(capture.errors().find("capture: drawing script.txt (written "), std::string::npos) << capture.errors();
    EXPECT_NE(capture.errors().find("script.autosave.txt, written "), std::string::npos) << capture.errors();

    const std::vector<double> brightness = frameBrightness(s.path("out.mp4"), width, height);
    ASSERT_EQ((int)brightness.size(), (int)std::ceil((to - from) * kFps - 1e-9));
    double largest = 0;
    for (size_t i = 1; i < brightness.size(); ++i) largest = std::max(largest, brightness[i] - brightness[i - 1]);
    ASSERT_GT(largest, 2.0) << "the flash shows";
    std::vector<double> jumps;  // the times of the frames that jump
    for (size_t i = 1; i < brightness.size(); ++i)
        if (brightness[i] - brightness[i - 1] > 0.5 * largest) jumps.push_back(from + (double)i / kFps);
    std::vector<double> beats;  // the music's beats a frame can show the jump of
    for (double b = kFirstBeat; b <= from + (brightness.size() - 1.0) / kFps; b += 60.0 / kBpm)
        if (b > from) beats.push_back(b);
    std::string seen;
    for (double t : jumps) seen += std::to_string(t) + " ";
    ASSERT_EQ(jumps.size(), beats.size()) << "jumps at " << seen;
    const double frame = 1.0 / kFps;
    for (size_t i = 0; i < beats.size(); ++i) {
        EXPECT_LE(std::fabs(jumps[i] - beats[i]), frame + 1e-6) << "the beat at " << beats[i] << " s; jumps at " << seen;
        EXPECT_GT(distanceToGrid(jumps[i], 0.0, 0.5), frame) << "not on 120 bpm's beat; jumps at " << seen;
    }
}

// The shipped demo as it ships (its tempo.txt of 120 from 0 s, no
// overlays.txt) against the same folder with the former shader, which
// worked out its beat as time x 2: the same frames, bit for bit, over a
// stretch where the flash fades out, the first credit comes in, the
// vignette settles, and the frames fall on ever other phases of the beat.
TEST(ShippedDemo, CapturesTheFramesItsFormerShaderGave) {
    XServer x(640, 480);
    Scratch shipped(170.0), former(170.0);
    ASSERT_TRUE(x.ok() && shipped.ok() && former.ok()) << x.error() << shipped.error() << former.error();
    std::error_code ec;
    fs::copy_file(e2e::demoDir() + "/tempo.txt", shipped.path("tempo.txt"), ec);
    ASSERT_FALSE(ec) << ec.message();
    fs::copy_file(std::string(PIECE_FIXTURES) + "/main-beat-from-time.vlsl", former.path("shaders/main.vlsl"),
                  fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_EQ(former.read("shaders/main.vlsl").find("uniform float beat"), std::string::npos);

    const std::vector<std::string> args = {"-capture", "out.mp4", "-fps", "3",    "-size",
                                           "160x90",   "-from",   "159.9", "-to", "161.9"};
    std::string frames[2];
    const Scratch* folders[2] = {&shipped, &former};
    for (int i = 0; i < 2; ++i) {
        Program capture(x, *folders[i], args);
        ASSERT_EQ(capture.waitForExit(kCaptureBound), 0) << capture.errors();
        frames[i] = e2e::decodedChecksums(folders[i]->path("out.mp4"), "0:v:0");
    }
    EXPECT_EQ(std::count(frames[0].begin(), frames[0].end(), '\n'), 6) << frames[0];
    std::vector<std::string> sums;  // each frame's checksum, the last field of its line
    std::istringstream lines(frames[0]);
    for (std::string line; std::getline(lines, line);) sums.push_back(line.substr(line.rfind(',') + 1));
    std::sort(sums.begin(), sums.end());
    EXPECT_GE(std::unique(sums.begin(), sums.end()) - sums.begin(), 5) << "frames that differ: " << frames[0];
    EXPECT_EQ(frames[0], frames[1]);
}

TEST(NewPiece, RefusesAFolderInUseAndLeavesNothingWhenItFails) {
    Scratch s(0.0, false);
    ASSERT_TRUE(s.ok()) << s.error();
    const std::string root = s.dir() + "/..";
    s.write("notes.txt", "not music\n");
    const std::vector<std::string> before = s.list();
    const struct {
        const char* rule;
        std::vector<std::string> args;
        int status;
        const char* said;
    } cases[] = {
        {"a folder with files in it", {"-new", s.dir(), s.path("notes.txt")}, 2, "is not empty"},
        {"a file where the folder goes", {"-new", s.path("notes.txt"), s.path("notes.txt")}, 2, "is a file"},
        {"no music file", {"-new", root + "/piece", root + "/missing.wav"}, 2, "is no music file"},
        {"something else beside", {"-new", root + "/piece", s.path("notes.txt"), "-loop"}, 2, "usage"},
        {"music that does not decode", {"-new", root + "/piece", s.path("notes.txt")}, 1, "nothing was made"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"bash", "-c", "\"$0\" \"$@\" 2>&1", e2e::programPath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string said;
        EXPECT_EQ(e2e::runCommand(argv, &said, kQuickBound), c.status) << c.rule << ": " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.rule << ": " << said;
        EXPECT_EQ(s.list(), before) << c.rule;
        std::vector<std::string> beside;
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) beside.push_back(entry.path().filename());
        EXPECT_EQ(std::count_if(beside.begin(), beside.end(),
                                [](const std::string& name) { return name.find("piece") != std::string::npos; }),
                  0)
            << c.rule << ": no piece and no half-made folder beside";
    }
}

}  // namespace
