// The capture's command line, its frame count and its temporary file name:
// pure functions, no display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "capture/frame_times.h"
#include "common/error_text.h"
#include "platform/video_pipe.h"

namespace {

struct Parsed {
    int result;
    CaptureOptions options;
    std::string error;
};

Parsed parse(std::vector<const char*> words) {
    words.insert(words.begin(), "particle-demo");
    Parsed parsed{0, {"untouched", -1, -1, -1}, ""};
    ErrorText error = "";
    parsed.result = readCaptureOptions((int)words.size(), words.data(), &parsed.options, error, sizeof error);
    parsed.error = error;
    return parsed;
}

TEST(CaptureOptions, ReadsTheOptionsBeforeTheModes) {
    struct Case {
        std::vector<const char*> words;
        std::string file;
        int fps, width, height;
    } cases[] = {
        {{"-capture", "out.mp4"}, "out.mp4", 60, 1920, 1080},
        {{"-size", "320x180", "-capture", "a b.mp4", "-fps", "5"}, "a b.mp4", 5, 320, 180},
        // A value is a value whatever it holds: these names switch no mode.
        {{"-capture", "my-loop.mp4"}, "my-loop.mp4", 60, 1920, 1080},
        {{"-capture", "-editor.mp4", "-fps", "30"}, "-editor.mp4", 30, 1920, 1080},
        {{"-capture", "dir/x-loop-editor"}, "dir/x-loop-editor", 60, 1920, 1080},
        // The last of a repeated option counts; bounds are inclusive.
        {{"-capture", "a.mp4", "-capture", "b.mp4", "-fps", "1", "-fps", "240"}, "b.mp4", 240, 1920, 1080},
        {{"-capture", "a.mp4", "-size", "16x8192"}, "a.mp4", 60, 16, 8192},
        // Other words are not the capture's and are left alone.
        {{"-capture", "a.mp4", "-Loop", "x"}, "a.mp4", 60, 1920, 1080},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.words);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(parsed.result, 1) << parsed.error;
        EXPECT_EQ(parsed.options.file, c.file);
        EXPECT_EQ(parsed.options.fps, c.fps);
        EXPECT_EQ(parsed.options.width, c.width);
        EXPECT_EQ(parsed.options.height, c.height);
    }
}

TEST(CaptureOptions, ReadsTheStretchToCapture) {
    struct Case {
        std::vector<const char*> words;
        double from, to;  // to < 0: to the player's end
    } cases[] = {
        {{"-capture", "a.mp4"}, 0.0, -1.0},
        {{"-capture", "a.mp4", "-from", "96"}, 96.0, -1.0},
        {{"-from", "96.5", "-capture", "a.mp4", "-to", "100.25"}, 96.5, 100.25},
        {{"-capture", "a.mp4", "-to", "0.5"}, 0.0, 0.5},
        {{"-capture", "a.mp4", "-from", "0", "-to", "183.500001"}, 0.0, 183.500001},
        // Either value may be as long as a day; the music decides later.
        {{"-capture", "a.mp4", "-from", "86399.9", "-to", "86400"}, 86399.9, 86400.0},
        // A value is a value: a file may be called "-to".
        {{"-capture", "-to", "-from", "3"}, 3.0, -1.0},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.words);
        EXPECT_EQ(parsed.result, 1) << parsed.error;
        EXPECT_NEAR(parsed.options.fromSeconds, c.from, 1e-9) << c.words.back();
        EXPECT_NEAR(parsed.options.toSeconds, c.to, 1e-9) << c.words.back();
    }
}

// The options of a capture made in parts.
TEST(CaptureOptions, ReadsThePartsOfACapture) {
    struct Case {
        std::vector<const char*> words;
        int first, last;
        bool lossless, frameCountOnly, withSound;
        std::string copy, joinList;
    } cases[] = {
        {{"-capture", "a.mp4"}, 0, -1, false, false, true, "", ""},
        {{"-capture", "p.mkv", "-lossless", "-frames", "120-239"}, 120, 239, true, false, true, "", ""},
        {{"-frames", "7-7", "-capture", "p.mkv"}, 7, 7, false, false, true, "", ""},
        {{"-capture", "a.mp4", "-frames", "0-20736000"}, 0, 20736000, false, false, true, "", ""},
        {{"-capture", "p.mp4", "-no-sound", "-lossless-copy", "p.mkv", "-frames", "3-9"}, 3, 9, false, false, false,
         "p.mkv", ""},
        {{"-capture", "a.mp4", "-join", "parts/list.txt", "-frame-count"}, 0, -1, false, true, true, "", "parts/list.txt"},
        {{"-capture", "m.mkv", "-lossless", "-join", "l.txt"}, 0, -1, true, false, true, "", "l.txt"},
        // A value is a value: a list may be called "-lossless", a copy "-no-sound".
        {{"-capture", "a.mp4", "-join", "-lossless"}, 0, -1, false, false, true, "", "-lossless"},
        {{"-capture", "a.mp4", "-lossless-copy", "-no-sound"}, 0, -1, false, false, true, "-no-sound", ""},
        {{"-capture", "a.mp4", "-join", "l.txt", "-join-sound", "s.m4a"}, 0, -1, false, false, true, "", "l.txt"},
        {{"-capture", "s.m4a", "-sound-only", "-from", "3"}, 0, -1, false, false, true, "", ""},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.words);
        SCOPED_TRACE(c.words.back());
        EXPECT_EQ(parsed.result, 1) << parsed.error;
        EXPECT_EQ(parsed.options.firstFrame, c.first);
        EXPECT_EQ(parsed.options.lastFrame, c.last);
        EXPECT_EQ(parsed.options.lossless, c.lossless);
        EXPECT_EQ(parsed.options.frameCountOnly, c.frameCountOnly);
        EXPECT_EQ(parsed.options.withSound, c.withSound);
        EXPECT_EQ(parsed.options.losslessCopy, c.copy);
        EXPECT_EQ(parsed.options.joinList, c.joinList);
    }
}

TEST(CaptureOptions, WithoutCaptureTheLineIsThePlayers) {
    const std::vector<const char*> lines[] = {
        {}, {"-loop"}, {"-editor", "-fps", "5"}, {"-size", "320x180"}, {"-capturex", "a.mp4"}, {"x-capture"},
    };
    for (const std::vector<const char*>& words : lines) {
        Parsed parsed = parse(words);
        EXPECT_EQ(parsed.result, 0);
        EXPECT_EQ(parsed.options.file, "untouched");
    }
}

TEST(CaptureOptions, RefusesBadValuesAndTheModes) {
    struct Case {
        std::vector<const char*> words;
        const char* message;  // part of the reason given
    } cases[] = {
        {{"-capture"}, "-capture needs a value"},
        {{"-capture", "a.mp4", "-fps"}, "-fps needs a value"},
        {{"-capture", ""}, "needs a file name"},
        {{"-capture", "folder/"}, "needs a file name"},
        {{"-capture", "a.mp4", "-fps", "0"}, "-fps takes"},
        {{"-capture", "a.mp4", "-fps", "241"}, "-fps takes"},
        {{"-capture", "a.mp4", "-fps", "29.97"}, "-fps takes"},
        {{"-capture", "a.mp4", "-fps", "+5"}, "-fps takes"},
        {{"-capture", "a.mp4", "-size", "321x180"}, "-size takes"},  // 4:2:0 needs even sizes
        {{"-capture", "a.mp4", "-size", "320x181"}, "-size takes"},
        {{"-capture", "a.mp4", "-size", "14x180"}, "-size takes"},
        {{"-capture", "a.mp4", "-size", "8194x180"}, "-size takes"},
        {{"-capture", "a.mp4", "-size", "320X180"}, "-size takes"},
        {{"-capture", "a.mp4", "-size", "320x"}, "-size takes"},
        {{"-capture", "a.mp4", "-loop"}, "-loop does not go with -capture"},
        {{"-editor", "-capture", "a.mp4"}, "-editor does not go with -capture"},
        {{"-capture", "a.mp4", "notes-looping"}, "-loop does not go"},
        {{"-capture", "a.mp4", "-from"}, "-from needs a value"},
        {{"-capture", "a.mp4", "-from", "-5"}, "-from takes seconds"},
        {{"-capture", "a.mp4", "-from", "+5"}, "-from takes seconds"},
        {{"-capture", "a.mp4", "-from", "1e2"}, "-from takes seconds"},
        {{"-capture", "a.mp4", "-from", "5."}, "-from takes seconds"},
        {{"-capture", "a.mp4", "-from", ".5"}, "-from takes seconds"},
        {{"-capture", "a.mp4", "-from", "1:30"}, "-from takes seconds"},
        {{"-capture", "a.mp4", "-from", "86400.5"}, "-from takes seconds"},
        {{"-capture", "a.mp4", "-to", "nan"}, "-to takes seconds"},
        {{"-capture", "a.mp4", "-to", ""}, "-to takes seconds"},
        {{"-capture", "a.mp4", "-from", "10", "-to", "10"}, "-to (10 s) must come after -from (10 s)"},
        {{"-capture", "a.mp4", "-from", "10", "-to", "9.5"}, "must come after -from"},
        {{"-capture", "a.mp4", "-to", "0"}, "must come after -from"},
        {{"-capture", "a.mp4", "-frames", "5"}, "-frames takes FIRST-LAST"},
        {{"-capture", "a.mp4", "-frames", "9-5"}, "-frames takes FIRST-LAST"},
        {{"-capture", "a.mp4", "-frames", "-5"}, "-frames takes FIRST-LAST"},
        {{"-capture", "a.mp4", "-frames", "1-2-3"}, "-frames takes FIRST-LAST"},
        {{"-capture", "a.mp4", "-frames", "0-20736001"}, "-frames takes FIRST-LAST"},
        {{"-capture", "a.mp4", "-join"}, "-join needs a value"},
        {{"-capture", "a.mp4", "-join", ""}, "-join needs the name of a list"},
        {{"-capture", "a.mp4", "-join", "l.txt", "-frames", "0-9"}, "-frames does not go with it"},
        {{"-capture", "a.mp4", "-join", "l.txt", "-no-sound"}, "-no-sound does not go with it"},
        {{"-capture", "a.mp4", "-join", "l.txt", "-lossless-copy", "c.mkv"}, "-lossless-copy does not go with it"},
        {{"-capture", "a.mkv", "-lossless", "-lossless-copy", "c.mkv"}, "-lossless-copy does not go with it"},
        {{"-capture", "a.mp4", "-lossless-copy"}, "-lossless-copy needs a value"},
        {{"-capture", "a.mp4", "-lossless-copy", "copies/"}, "-lossless-copy needs a file name"},
        {{"-capture", "s.m4a", "-sound-only", "-frames", "0-9"}, "-frames does not go with it"},
        {{"-capture", "s.m4a", "-sound-only", "-join", "l.txt"}, "-join does not go with it"},
        {{"-capture", "a.mp4", "-join-sound", "s.m4a"}, "-join-sound is the sound track of a -join"},
        {{"-capture", "a.mkv", "-lossless", "-join", "l.txt", "-join-sound", "s.m4a"}, "-join-sound is the sound"},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.words);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(parsed.result, -1);
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.options.file, "untouched");
    }
}

// Frame i is at i / fps; the last is the first within 0.2 s (the 32-bit
// 0.2) of the music's end, as the player's last frame.
TEST(CaptureFrameCount, EndsWhereThePlayerQuits) {
    const double margin = (double)0.2f;
    struct Case {
        double length;
        int fps;
        int frames;
    } cases[] = {
        {3.0, 5, 15},             // 2.8 >= 3.0 - margin: frame 14 is the last
        {3.0, 60, 169},           // 168 / 60 = 2.8 as well
        {2.0 + margin, 5, 11},    // frame 10 lands exactly on the end
        {2.0 + margin + 1e-9, 5, 12},
        {0.0, 60, 1},             // no music: the frame at 0 only
        {0.1, 60, 1},
        {180.0, 60, 10789},
        {180.0, 1, 181},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(captureFrameCount(c.length, c.fps), c.frames) << c.length << " s at " << c.fps;
    }
}

// "-frames FIRST-LAST" draws that part of the stretch, which it must lie in.
TEST(CaptureFrameCount, APartOfTheStretch) {
    struct Case {
        int first, last, total, frames;
    } cases[] = {
        {0, -1, 100, 100}, {40, -1, 100, 60}, {0, 0, 100, 1}, {20, 39, 100, 20}, {99, 99, 100, 1},
        {0, 100, 100, -1}, {100, -1, 100, -1}, {120, 239, 100, -1},
    };
    for (const Case& c : cases) {
        CaptureOptions options = {"a.mkv", 60, 320, 180};
        options.firstFrame = c.first;
        options.lastFrame = c.last;
        EXPECT_EQ(capturePartFrames(options, c.total), c.frames) << c.first << "-" << c.last << " of " << c.total;
    }
}

// From `from`, frame i is at from + i / fps; frames stop before `to`, and at
// the player's end whichever comes first; the first frame is always drawn.
TEST(CaptureFrameCount, TheStretchFromAndTo) {
    struct Case {
        double length, from, to;
        int fps, frames;
        double lastTime;
        bool endsBeforeTo;  // the music ends it first (the capture says so)
    } cases[] = {
        {180.0, 96.0, 100.0, 10, 40, 99.9, false},    // 96.0 .. 99.9; 100.0 is left out
        {180.0, 96.0, 100.05, 10, 41, 100.0, false},
        {180.0, 96.25, 96.5, 4, 1, 96.25, false},     // the next, 96.5, is the end
        {180.0, 170.0, -1.0, 10, 99, 179.8, false},   // to the player's end, as from 0
        {180.0, 170.0, 500.0, 10, 99, 179.8, true},   // past the end: the end decides
        {180.0, 170.0, 179.9, 10, 99, 179.8, false},  // the next frame, at 179.9, would be the first not drawn
        {180.0, 170.0, 179.95, 10, 99, 179.8, true},
        {180.0, 179.9, -1.0, 60, 1, 179.9, false},    // already inside the end margin
        {180.0, 0.0, 0.01, 60, 1, 0.0, false},
    };
    for (const Case& c : cases) {
        CaptureOptions options = {"a.mp4", c.fps, 320, 180};
        options.fromSeconds = c.from;
        options.toSeconds = c.to;
        int frames = captureFrameCount(c.length, c.fps, c.from, c.to);
        EXPECT_EQ(frames, c.frames) << c.from << " to " << c.to;
        EXPECT_NEAR(captureFrameTime(options, frames - 1), c.lastTime, 1e-9) << c.from << " to " << c.to;
        EXPECT_EQ(stretchEndsBeforeTo(options, frames), c.endsBeforeTo) << c.from << " to " << c.to;
    }
}

TEST(VideoTemporaryPath, BesideTheOutputHiddenAndNeverAnOption) {
    struct Case {
        const char* output;
        int attempt;
        const char* temporary;
    } cases[] = {
        {"out.mp4", 1, "./.out.mp4.42.part"},
        {"-out.mp4", 1, "./.-out.mp4.42.part"},
        {"videos/out.mp4", 1, "videos/.out.mp4.42.part"},
        {"/tmp/a b/out.mp4", 1, "/tmp/a b/.out.mp4.42.part"},
        {"/out.mp4", 1, "/.out.mp4.42.part"},
        // the next names, when the first is taken
        {"out.mp4", 2, "./.out.mp4.42-2.part"},
        {"videos/out.mp4", 17, "videos/.out.mp4.42-17.part"},
    };
    for (const Case& c : cases) EXPECT_EQ(videoTemporaryPath(c.output, 42, c.attempt), c.temporary);
}

}  // namespace
