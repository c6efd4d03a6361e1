// The music operations the shell and the editor call, on top of the layer:
// start-up, the music time and length in seconds, seeks and the play/pause
// toggle, and what a missing or undecodable "music.mp3" leaves behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "playback/music.h"
#include "playback/playback_clock.h"
#include "mp3_fixture.h"
#include "platform/audio_clock.h"
#include "platform/audio_stream.h"

namespace {

// Lines of `text` that contain `containing` ("" counts every line).
int countLines(const std::string& text, const std::string& containing) {
    int lines = 0;
    size_t from = 0;
    // Walks the text one line at a time; a last line without a trailing newline still counts, and
    // a trailing newline adds no empty line, so "a\nb\n" counts 2 lines for "".
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        if (text.substr(from, end - from).find(containing) != std::string::npos) ++lines;
        from = end + 1;
    }
    return lines;
}

TEST(Music, UnplayableMusicLeavesAClockAtZeroAndSaysSoOnce) {
    struct Case {
        const char* rule;
        std::string path;
    } cases[] = {
        {"missing", fixtureDir() + "/missing/music.mp3"},
        {"garbage", fixtureFile("garbage-music.mp3", std::string(50000, '\x55'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Stderr is captured around startMusic alone, so the counts below see only what start-up
        // printed.
        testing::internal::CaptureStderr();
        startMusic(c.path.c_str());
        std::string printed = testing::internal::GetCapturedStderr();
        // Exactly one line names the path, so the failure is reported once rather than for each
        // step of start-up.
        EXPECT_EQ(countLines(printed, c.path), 1) << printed;
        // At most one more line: the notice of the silent output.
        EXPECT_LE(countLines(printed, ""), 2) << printed;
        EXPECT_EQ(musicTime(), 0.0);
        EXPECT_EQ(musicLengthSeconds(), 0.0);
        // A seek, the toggles and a 50 ms wait on music that cannot play must all leave the time
        // at 0.
        seekMusic(3.0);
        playbackClock.playing = 1.0f;
        togglePlayback();
        EXPECT_EQ(playbackClock.playing, 0.0f);
        togglePlayback();
        EXPECT_EQ(playbackClock.playing, 1.0f);
        usleep(50000);
        EXPECT_EQ(musicTime(), 0.0);
    }
    // The output is freed once, after both cases, so the second startMusic runs while the first
    // case's output is still open.
    audioFree();
}

TEST(Music, SeeksLandExactlyAndTheToggleHoldsTheTime) {
    // Two seconds plus 441 frames, so the length is 2.01 s and the last seek case lands off a
    // whole second.
    const ToneFile tone = {44100, 2, 2 * 44100 + 441};
    std::string path = toneMp3(tone);
    ASSERT_FALSE(path.empty());
    startMusic(path.c_str());
    EXPECT_EQ(musicLengthSeconds(), double(tone.frames) / 44100.0);

    struct Seek {
        const char* rule;
        double target;
        double expected;
    } seeks[] = {
        {"inside", 1.5, 1.5},
        {"back to the start", 0.0, 0.0},
        {"a negative target seeks to 0", -2.0, 0.0},
        {"past the end stops at the end", 1000.0, double(tone.frames) / 44100.0},
        {"on a frame", 441.0 / 44100.0, 441.0 / 44100.0},
    };
    for (const Seek& s : seeks) {
        SCOPED_TRACE(s.rule);
        seekMusic(s.target);
        // Compared exactly: a seek is expected to land on the target itself, not on the nearest
        // position the decoder reports.
        EXPECT_EQ(musicTime(), s.expected);
    }

    seekMusic(0.25);
    playbackClock.playing = 1.0f;
    togglePlayback();
    EXPECT_EQ(playbackClock.playing, 0.0f);
    double held = musicTime();
    usleep(100000);
    EXPECT_EQ(musicTime(), held) << "paused";
    seekMusic(0.5);
    EXPECT_EQ(musicTime(), 0.5) << "a seek while paused";
    togglePlayback();
    EXPECT_EQ(playbackClock.playing, 1.0f);
    // Waits up to 5 s (5e9 ns) for playback to move the time off 0.5, so a slow machine does not
    // fail the check.
    int64_t from = monotonicNanoseconds();
    while (musicTime() == 0.5 && monotonicNanoseconds() - from < 5000000000) usleep(1000);
    EXPECT_GT(musicTime(), 0.5) << "playing again";
    audioFree();
}

}  // namespace
