// The video pipe with the real ffmpeg: frames of a known pattern in, a real
// MP4 out, decoded again with ffmpeg; and each way it can fail, after which
// nothing but what was there before is left in the output's folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "harness.h"
#include "platform/video_pipe.h"

namespace {

const int kSize = 64;

// Frame k: green k * 10 everywhere; the first 32 rows in memory (the bottom
// of the picture, as OpenGL reads) red, the others blue.
std::vector<unsigned char> patternFrame(int k) {
    std::vector<unsigned char> frame((size_t)kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            unsigned char* p = &frame[((size_t)y * kSize + x) * 4];
            p[0] = y < kSize / 2 ? 255 : 0;
            p[1] = (unsigned char)(k * 10);
            p[2] = y < kSize / 2 ? 0 : 255;
            p[3] = 255;
        }
    }
    return frame;
}

std::vector<unsigned char> noiseFrame(uint32_t* state, int size) {
    std::vector<unsigned char> frame((size_t)size * size * 4);
    for (unsigned char& byte : frame) {
        *state = *state * 1664525u + 1013904223u;
        byte = (unsigned char)(*state >> 24);
    }
    return frame;
}

std::vector<std::string> without(std::vector<std::string> names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) names.erase(names.begin() + (long)i);
    }
    return names;
}

std::string streamField(const std::string& file, const char* stream, const char* field) {
    std::string out;
    e2e::runCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams", stream, "-show_entries",
                     std::string("stream=") + field, "-of", "default=noprint_wrappers=1:nokey=1", file},
                    &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// 25 frames at 10 a second run half a second past the 2-second music: the
// file keeps every frame and the sound track (silent at its end) ends with them.
TEST(VideoPipe, WritesFramesInOrderTheRightWayUpWithTheSoundTrack) {
    e2e::Scratch s(2.0);
    ASSERT_TRUE(s.ok()) << s.error();
    std::vector<std::string> before = s.list();
    VideoPipeSettings settings = {kSize, kSize, 10, s.path("music.mp3"), s.path("out.mp4")};
    VideoPipe pipe;
    ErrorText error = "";
    ASSERT_EQ(openVideoPipe(&pipe, settings, error, sizeof error), 0) << error;
    const int frames = 25;
    for (int k = 0; k < frames; ++k) {
        std::vector<unsigned char> frame = patternFrame(k);
        ASSERT_EQ(writeVideoFrame(&pipe, frame.data(), frame.size()), 0) << "frame " << k;
    }
    ASSERT_EQ(closeVideoPipe(&pipe, error, sizeof error), 0) << error;

    // The output, and nothing else new: the temporary file is gone.
    std::vector<std::string> after = s.list();
    EXPECT_EQ(without(after, "out.mp4"), before);
    EXPECT_EQ(streamField(s.path("out.mp4"), "v:0", "codec_name"), "h264");
    EXPECT_EQ(streamField(s.path("out.mp4"), "v:0", "pix_fmt"), "yuv420p");
    EXPECT_EQ(streamField(s.path("out.mp4"), "v:0", "nb_read_frames"), std::to_string(frames));
    EXPECT_EQ(streamField(s.path("out.mp4"), "a:0", "codec_name"), "aac");
    EXPECT_NEAR(std::atof(streamField(s.path("out.mp4"), "a:0", "duration").c_str()), 2.5, 0.05);
    // The index comes before the media, so a player can start at once.
    std::string bytes = s.read("out.mp4");
    size_t moov = bytes.find("moov");
    size_t mdat = bytes.find("mdat");
    ASSERT_NE(moov, std::string::npos);
    ASSERT_NE(mdat, std::string::npos);
    EXPECT_LT(moov, mdat);

    std::string decoded;
    ASSERT_EQ(e2e::runCommand({"ffmpeg", "-v", "error", "-i", s.path("out.mp4"), "-f", "rawvideo", "-pix_fmt",
                               "rgb24", "-"},
                              &decoded),
              0);
    ASSERT_EQ(decoded.size(), (size_t)frames * kSize * kSize * 3);
    for (int k = 0; k < frames; ++k) {
        const unsigned char* frame = (const unsigned char*)decoded.data() + (size_t)k * kSize * kSize * 3;
        const unsigned char* top = frame + ((size_t)8 * kSize + kSize / 2) * 3;
        const unsigned char* bottom = frame + ((size_t)(kSize - 8) * kSize + kSize / 2) * 3;
        SCOPED_TRACE("frame " + std::to_string(k));
        // Memory's last rows are the picture's top: blue above, red below.
        EXPECT_LT(top[0], 40);
        EXPECT_GT(top[2], 215);
        EXPECT_GT(bottom[0], 215);
        EXPECT_LT(bottom[2], 40);
        EXPECT_NEAR(top[1], k * 10, 12);
        EXPECT_NEAR(bottom[1], k * 10, 12);
    }
}

TEST(VideoPipe, PartialNamesSitBesideTheOutputBeforeItsExtension) {
    struct Case {
        const char* output;
        int attempt;
        const char* partial;
    } cases[] = {
        {"out.mp4", 1, "out.partial.mp4"},
        {"out.mp4", 2, "out.partial-2.mp4"},
        {"a.b.mp4", 1, "a.b.partial.mp4"},
        {"videos/out", 1, "videos/out.partial"},
        {"my.videos/out", 3, "my.videos/out.partial-3"},
        {".mp4", 1, ".mp4.partial"},
        {"/tmp/v/.hidden.mp4", 1, "/tmp/v/.hidden.partial.mp4"},
    };
    for (const Case& c : cases) EXPECT_EQ(videoPartialPath(c.output, c.attempt), c.partial) << c.output;
}

// A capture cut short over an existing file: the video goes to the first
// free partial name, and neither the output nor an earlier partial file changes.
TEST(VideoPipe, SetAsideKeepsTheOutputAndEveryTakenName) {
    e2e::Scratch s(2.0);
    ASSERT_TRUE(s.ok()) << s.error();
    s.write("out.mp4", "an earlier video");
    s.write("out.partial.mp4", "an earlier partial video");
    std::vector<std::string> before = s.list();
    ASSERT_EQ(chdir(s.dir().c_str()), 0);
    signal(SIGPIPE, SIG_IGN);
    VideoPipeSettings settings = {kSize, kSize, 10, "music.mp3", "out.mp4"};
    VideoPipe pipe;
    ErrorText error = "";
    ASSERT_EQ(openVideoPipe(&pipe, settings, error, sizeof error), 0) << error;
    for (int k = 0; k < 5; ++k) {
        std::vector<unsigned char> frame = patternFrame(k);
        ASSERT_EQ(writeVideoFrame(&pipe, frame.data(), frame.size()), 0) << "frame " << k;
    }
    std::string kept;
    EXPECT_EQ(closeVideoPipeAside(&pipe, &kept, error, sizeof error), 0) << error;
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(kept, "out.partial-2.mp4");
    EXPECT_EQ(s.read("out.mp4"), "an earlier video");
    EXPECT_EQ(s.read("out.partial.mp4"), "an earlier partial video");
    EXPECT_EQ(without(s.list(), "out.partial-2.mp4"), before) << "no temporary file is left";
    EXPECT_EQ(streamField(s.path("out.partial-2.mp4"), "v:0", "nb_read_frames"), "5");
}

// The lines of ffmpeg's framemd5 of a file's stream, one per packet (copied,
// not decoded, with "copy"), headers left out; with `timesOnly`, each line's
// stream, times and size without the checksum.
std::string packetLines(const std::string& file, const std::string& stream, bool copy, bool timesOnly = false) {
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-i", file, "-map", stream};
    if (copy) argv.insert(argv.end(), {"-c", "copy"});
    argv.insert(argv.end(), {"-f", "framemd5", "-"});
    std::string out;
    e2e::runCommand(argv, &out);
    std::string lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (timesOnly) line = line.substr(0, line.rfind(','));
        lines += line + "\n";
    }
    return lines;
}

std::string lastField(const std::string& lines) {
    std::string fields;
    size_t at = 0;
    while (at < lines.size()) {
        size_t end = lines.find('\n', at);
        std::string line = lines.substr(at, end - at);
        fields += line.substr(line.rfind(',') + 1) + "\n";
        at = end + 1;
    }
    return fields;
}

// A capture in parts, at 60 frames a second (times that Matroska's
// milliseconds cannot hold exactly): each part's frames alone in H.264, and
// losslessly beside them; the sound track alone; the H.264 parts joined by
// copying their coded pictures, with that sound track copied or with the
// sound encoded in the join; the lossless parts joined into a master.
//   - a part is the same bytes whether or not a lossless copy is made with it;
//   - the joined video holds the parts' very pictures, at the times of a
//     one-pipe video of the same frames, with its very sound either way;
//   - the master holds the packets of a one-pipe lossless video, times and
//     all, and the music; the lossless copies hold the frames exactly, upright.
TEST(VideoPipe, PartsJoinedHoldTheFramesTheirTimesAndOneSoundTrack) {
    e2e::Scratch s(2.0);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_EQ(chdir(s.dir().c_str()), 0);
    signal(SIGPIPE, SIG_IGN);
    uint32_t state = 7;
    std::vector<std::vector<unsigned char>> frames;
    for (int k = 0; k < 9; ++k) frames.push_back(noiseFrame(&state, kSize));
    ErrorText error = "";
    auto writeVideo = [&](VideoPipeSettings settings, int first, int count) {
        VideoPipe pipe;
        ASSERT_EQ(openVideoPipe(&pipe, settings, error, sizeof error), 0) << error;
        for (int k = first; k < first + count; ++k)
            ASSERT_EQ(writeVideoFrame(&pipe, frames[k].data(), frames[k].size()), 0);
        ASSERT_EQ(closeVideoPipe(&pipe, error, sizeof error), 0) << error;
    };
    const int fps = 60;
    // The length of the video, as the capture and the join tell the pipe.
    const double seconds = 9.0 / fps;
    VideoPipeSettings one = {kSize, kSize, fps, "music.mp3", "one.mp4"};
    one.seconds = seconds;
    writeVideo(one, 0, 9);
    VideoPipeSettings oneLossless = {kSize, kSize, fps, "music.mp3", "one.mkv"};
    oneLossless.lossless = true;
    writeVideo(oneLossless, 0, 9);
    const int parts[][2] = {{0, 4}, {4, 1}, {5, 4}};
    std::string list, masterList, partPackets;
    for (int p = 0; p < 3; ++p) {
        const std::string name = "part" + std::to_string(p);
        VideoPipeSettings settings = {kSize, kSize, fps, "music.mp3", name + ".mp4"};
        settings.withSound = false;
        settings.losslessCopyPath = name + ".mkv";
        writeVideo(settings, parts[p][0], parts[p][1]);
        char duration[64];
        std::snprintf(duration, sizeof duration, "duration %.6f\n", (double)parts[p][1] / fps);
        list += "file '" + name + ".mp4'\n" + duration;
        masterList += "file '" + name + ".mkv'\n" + duration;
        partPackets += lastField(packetLines(name + ".mp4", "0:v:0", true));
    }
    VideoPipeSettings alone = {kSize, kSize, fps, "music.mp3", "alone.mp4"};
    alone.withSound = false;
    writeVideo(alone, parts[2][0], parts[2][1]);
    EXPECT_EQ(s.read("alone.mp4"), s.read("part2.mp4")) << "the lossless copy changed the part";
    EXPECT_EQ(streamField(s.path("part0.mp4"), "a", "codec_name"), "") << "a part has no sound";

    s.write("parts.txt", list);
    s.write("master.txt", masterList);
    auto runWithoutFrames = [&](const VideoPipeSettings& settings) {
        VideoPipe pipe;
        ASSERT_EQ(openVideoPipe(&pipe, settings, error, sizeof error), 0) << error;
        ASSERT_EQ(closeVideoPipe(&pipe, error, sizeof error), 0) << error;
    };
    VideoPipeSettings sound = {kSize, kSize, fps, "music.mp3", "sound.m4a"};
    sound.soundOnly = true;
    sound.seconds = seconds;
    runWithoutFrames(sound);
    VideoPipeSettings join = {kSize, kSize, fps, "music.mp3", "joined.mp4"};
    join.partsList = "parts.txt";
    join.seconds = seconds;
    join.joinSoundPath = "sound.m4a";
    runWithoutFrames(join);
    join.outputPath = "encoded.mp4";
    join.joinSoundPath = "";
    runWithoutFrames(join);
    VideoPipeSettings master = {kSize, kSize, fps, "music.mp3", "master.mkv"};
    master.partsList = "master.txt";
    master.lossless = true;
    master.seconds = seconds;
    runWithoutFrames(master);

    const std::string times = packetLines("one.mp4", "0:v:0", false, true);
    ASSERT_EQ(std::count(times.begin(), times.end(), '\n'), 9);
    EXPECT_EQ(packetLines("joined.mp4", "0:v:0", false, true), times);
    EXPECT_EQ(lastField(packetLines("joined.mp4", "0:v:0", true)), partPackets);
    EXPECT_EQ(packetLines("joined.mp4", "0:a:0", false), packetLines("one.mp4", "0:a:0", false));
    EXPECT_EQ(packetLines("encoded.mp4", "0:a:0", false), packetLines("one.mp4", "0:a:0", false));
    EXPECT_EQ(packetLines("encoded.mp4", "0:v:0", true), packetLines("joined.mp4", "0:v:0", true));
    EXPECT_EQ(packetLines("master.mkv", "0:v:0", true), packetLines("one.mkv", "0:v:0", true));
    EXPECT_EQ(streamField(s.path("master.mkv"), "a:0", "codec_name"), "flac");

    std::string decoded;
    ASSERT_EQ(e2e::runCommand({"ffmpeg", "-v", "error", "-i", "part2.mkv", "-f", "rawvideo", "-pix_fmt", "rgba", "-"},
                              &decoded),
              0);
    ASSERT_EQ(decoded.size(), frames[5].size() * 4);
    const size_t row = (size_t)kSize * 4;
    for (int k = 0; k < 4; ++k) {
        for (int y = 0; y < kSize; ++y) {
            // The part's top row is the frame's last row in memory.
            const unsigned char* got = (const unsigned char*)decoded.data() + (size_t)k * frames[5].size() + y * row;
            const unsigned char* drawn = frames[5 + k].data() + (size_t)(kSize - 1 - y) * row;
            ASSERT_TRUE(std::equal(got, got + row, drawn)) << "frame " << 5 + k << " row " << y;
        }
    }
    ASSERT_EQ(chdir("/"), 0);
}

// The pinned encoder makes the same stream whatever code paths x264 finds on
// the CPU: here the machine's own, two older instruction sets, and none.
TEST(VideoPipe, ThePinnedEncoderGivesTheSameStreamOnEveryCpu) {
    e2e::Scratch s(0.0);
    ASSERT_TRUE(s.ok()) << s.error();
    uint32_t state = 3;
    std::string raw;
    for (int k = 0; k < 12; ++k) {
        std::vector<unsigned char> frame = noiseFrame(&state, kSize);
        raw.append((const char*)frame.data(), frame.size());
    }
    s.write("frames.rgba", raw);
    auto encode = [&](const std::string& cpu) {
        std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
                                         std::to_string(kSize) + "x" + std::to_string(kSize), "-framerate", "30",
                                         "-i", s.path("frames.rgba")};
        for (std::string argument : videoEncoderArguments(true)) {
            if (argument.find("cpu-independent") != std::string::npos) argument += cpu;
            argv.push_back(argument);
        }
        argv.insert(argv.end(), {"-f", "h264", "-"});
        std::string stream;
        EXPECT_EQ(e2e::runCommand(argv, &stream), 0) << cpu;
        return stream;
    };
    const std::string own = encode("");
    ASSERT_GT(own.size(), 1000u);
    for (const char* cpu : {":asm=SSE2", ":asm=AVX2", ":no-asm=1"}) EXPECT_TRUE(encode(cpu) == own) << cpu;
}

// Whatever stands at the temporary file's name in a shared folder (a link
// to someone's file, a dangling link, a file) is passed over and left as it
// was: the video is made under the next free name and nothing is written
// through a link.
TEST(VideoPipe, ANamePlantedAtTheTemporaryFileIsPassedOverAndLeftAlone) {
    enum class Planted { LinkToAFile, DanglingLink, File };
    const Planted cases[] = {Planted::LinkToAFile, Planted::DanglingLink, Planted::File};
    signal(SIGPIPE, SIG_IGN);
    for (Planted planted : cases) {
        SCOPED_TRACE((int)planted);
        e2e::Scratch s(2.0);
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_EQ(chdir(s.dir().c_str()), 0);
        s.write("victim.txt", "someone's file");
        const std::string name = videoTemporaryPath("out.mp4", (int)getpid());
        int made = 0;
        if (planted == Planted::LinkToAFile) made = symlink(s.path("victim.txt").c_str(), name.c_str());
        if (planted == Planted::DanglingLink) made = symlink(s.path("created.txt").c_str(), name.c_str());
        if (planted == Planted::File) s.write(name, "a file at the name");
        ASSERT_EQ(made, 0);
        const std::vector<std::string> before = s.list();

        VideoPipeSettings settings = {kSize, kSize, 10, "music.mp3", "out.mp4"};
        VideoPipe pipe;
        ErrorText error = "";
        ASSERT_EQ(openVideoPipe(&pipe, settings, error, sizeof error), 0) << error;
        EXPECT_NE(pipe.temporaryPath, name);
        for (int k = 0; k < 5; ++k) {
            std::vector<unsigned char> frame = patternFrame(k);
            ASSERT_EQ(writeVideoFrame(&pipe, frame.data(), frame.size()), 0) << "frame " << k;
        }
        EXPECT_EQ(closeVideoPipe(&pipe, error, sizeof error), 0) << error;

        EXPECT_TRUE(s.read("victim.txt") == "someone's file") << "the linked file was written";
        EXPECT_FALSE(s.exists("created.txt")) << "a file was made through the dangling link";
        char target[4096] = "";
        ssize_t length = readlink(name.c_str(), target, sizeof target - 1);
        if (planted == Planted::File) {
            EXPECT_EQ(s.read(name), "a file at the name");
        } else {
            EXPECT_GT(length, 0) << "the planted link is gone";
        }
        EXPECT_EQ(without(s.list(), "out.mp4"), before) << "nothing else new, no temporary file left";
        EXPECT_EQ(streamField(s.path("out.mp4"), "v:0", "nb_read_frames"), "5");
        ASSERT_EQ(chdir("/"), 0);
    }
}

// Loudness (root mean square, 0 to 1) of the first `seconds` of a file's sound.
double soundLevel(const std::string& file, double seconds) {
    std::string pcm;
    e2e::runCommand({"ffmpeg", "-v", "error", "-i", file, "-map", "0:a:0", "-t", std::to_string(seconds), "-ac", "1",
                     "-ar", "8000", "-f", "s16le", "-"},
                    &pcm);
    const int16_t* samples = (const int16_t*)pcm.data();
    size_t count = pcm.size() / 2;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) sum += (double)samples[i] * samples[i];
    return count > 0 ? std::sqrt(sum / (double)count) / 32768.0 : -1.0;
}

// The sound track starts where it is told: a file silent for its first second
// and loud after it gives a silent start from 0, a loud one from 1 s.
TEST(VideoPipe, TheSoundTrackStartsAtTheGivenTime) {
    e2e::Scratch s(0.0);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_EQ(e2e::runCommand({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                               "aevalsrc=if(gte(t\\,1)\\,0.5*sin(2*PI*440*t)\\,0):s=44100:d=2", "-ac", "2",
                               "-c:a", "libmp3lame", "-b:a", "128k", s.path("quiet-then-loud.mp3")}),
              0);
    struct Case {
        double start;
        bool loud;
    } cases[] = {{0.0, false}, {1.0, true}, {0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        VideoPipeSettings settings = {kSize, kSize, 10, s.path("quiet-then-loud.mp3"), s.path("out.mp4")};
        settings.audioStartSeconds = c.start;
        VideoPipe pipe;
        ErrorText error = "";
        ASSERT_EQ(openVideoPipe(&pipe, settings, error, sizeof error), 0) << error;
        for (int k = 0; k < 8; ++k) {
            std::vector<unsigned char> frame = patternFrame(k);
            ASSERT_EQ(writeVideoFrame(&pipe, frame.data(), frame.size()), 0);
        }
        ASSERT_EQ(closeVideoPipe(&pipe, error, sizeof error), 0) << error;
        // The first 0.4 s: from 0.5 s in the file that is still its silent part.
        double level = soundLevel(s.path("out.mp4"), 0.4);
        if (c.loud) EXPECT_GT(level, 0.2);
        else EXPECT_LT(level, 0.01);
    }
}

enum class Fault { NoProgram, NoFolder, NoSoundTrack, FileTooLarge, Abandoned };

TEST(VideoPipe, AFailureLeavesTheFolderAsItWasAndSaysWhy) {
    struct Case {
        Fault fault;
        const char* output;
        const char* message;  // part of the one message
    } cases[] = {
        {Fault::NoProgram, "out.mp4", "cannot run ffmpeg: No such file or directory"},
        {Fault::NoFolder, "missing/out.mp4", "cannot write \"missing/out.mp4\": No such file or directory"},
        {Fault::NoSoundTrack, "out.mp4", "writing \"out.mp4\": nosuch.mp3: No such file or directory"},
        // The stand-in for a full disk: ffmpeg's writes fail with EFBIG.
        {Fault::FileTooLarge, "out.mp4", "ffmpeg failed (exit status"},
        {Fault::Abandoned, "out.mp4", ""},
    };
    signal(SIGPIPE, SIG_IGN);  // as the capture does: a gone reader fails the write
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        e2e::Scratch s(2.0);
        ASSERT_TRUE(s.ok()) << s.error();
        s.write("out.mp4", "an earlier video");
        std::vector<std::string> before = s.list();
        ASSERT_EQ(chdir(s.dir().c_str()), 0);

        const char* path = getenv("PATH");
        std::string savedPath = path ? path : "";
        if (c.fault == Fault::NoProgram) setenv("PATH", "/nonexistent", 1);
        rlimit savedLimit;
        getrlimit(RLIMIT_FSIZE, &savedLimit);
        if (c.fault == Fault::FileTooLarge) {
            signal(SIGXFSZ, SIG_IGN);  // ffmpeg inherits it: a failed write, not a killed process
            rlimit limit = {64 * 1024, savedLimit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const int size = c.fault == Fault::FileTooLarge ? 256 : kSize;
        VideoPipeSettings settings = {size, size, 10, c.fault == Fault::NoSoundTrack ? "nosuch.mp3" : "music.mp3",
                                      c.output};
        VideoPipe pipe;
        ErrorText error = "";
        int opened = openVideoPipe(&pipe, settings, error, sizeof error);
        setenv("PATH", savedPath.c_str(), 1);
        setrlimit(RLIMIT_FSIZE, &savedLimit);

        int result = opened;
        if (opened == 0 && c.fault == Fault::Abandoned) {
            std::vector<unsigned char> frame = patternFrame(0);
            writeVideoFrame(&pipe, frame.data(), frame.size());
            abandonVideoPipe(&pipe);
        } else if (opened == 0) {
            uint32_t state = 1;
            for (int k = 0; k < 40; ++k) {
                std::vector<unsigned char> frame = noiseFrame(&state, size);
                if (writeVideoFrame(&pipe, frame.data(), frame.size()) != 0) break;  // ffmpeg gave up
            }
            result = closeVideoPipe(&pipe, error, sizeof error);
        }
        signal(SIGXFSZ, SIG_DFL);
        if (c.fault != Fault::Abandoned) {
            EXPECT_EQ(result, -1);
            EXPECT_NE(std::string(error).find(c.message), std::string::npos) << error;
            EXPECT_EQ(std::strchr(error, '\n'), nullptr) << "one line: " << error;
        }
        EXPECT_EQ(s.list(), before);
        EXPECT_EQ(s.read("out.mp4"), "an earlier video");
        ASSERT_EQ(chdir("/"), 0);
    }
}

}  // namespace
