// The editor's tempo detection on its own thread, from a real mp3, read by
// the test's thread while it works (the ThreadSanitizer build runs this too).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "analysis/music_tempo.h"
#include "mp3_fixture.h"

namespace {

// Polls until the worker is done; false after a generous bound.
bool waitDone(const MusicTempo& tempo) {
    for (int i = 0; i < 6000; ++i) {
        const TempoState state = tempo.state();
        if (state == kTempoReady || state == kTempoNone) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(MusicTempo, FindsThePulseOffTheMainThread) {
    const std::string path = pulseMp3(120, 30);
    ASSERT_FALSE(path.empty());
    MusicTempo tempo;
    EXPECT_EQ(tempo.state(), kTempoIdle);
    tempo.start(path);
    tempo.start(path);  // a second start does nothing
    ASSERT_TRUE(waitDone(tempo));
    ASSERT_EQ(tempo.state(), kTempoReady) << tempo.reason();
    const TempoDetection& found = tempo.detection();
    EXPECT_NEAR(found.bpm, 120.0, 0.05);
    EXPECT_NEAR(found.phase, 0.0, 0.010);
    EXPECT_TRUE(found.steady);
    ASSERT_GE(found.beats.size(), 55u);
    EXPECT_NEAR(found.beats[10], 5.0, 0.015);
}

TEST(MusicTempo, MusicWithoutABeatOrWithoutAFileEndsInNone) {
    struct Case {
        const char* rule;
        std::string path;
        const char* said;
    };
    const Case cases[] = {
        {"a steady tone", toneMp3({44100, 2, 44100 * 10}), "no steady beat"},
        {"no file", fixtureDir() + "/no-such-music.mp3", "no-such-music.mp3"},
    };
    for (const Case& c : cases) {
        MusicTempo tempo;
        tempo.start(c.path);
        ASSERT_TRUE(waitDone(tempo)) << c.rule;
        EXPECT_EQ(tempo.state(), kTempoNone) << c.rule;
        EXPECT_NE(std::strstr(tempo.reason(), c.said), nullptr) << c.rule << ": " << tempo.reason();
    }
}

TEST(MusicTempo, StopEndsTheWorkerPartWay) {
    const std::string path = pulseMp3(120, 120);
    ASSERT_FALSE(path.empty());
    MusicTempo tempo;
    tempo.start(path);
    tempo.stop();
    EXPECT_NE(tempo.state(), kTempoWorking) << "joined";
    EXPECT_NE(tempo.state(), kTempoIdle);
}

TEST(MusicTempo, NothingStartsAfterAStop) {
    // The editor's shutdown stops the workers; a frame drawn after it must not start one.
    const std::string path = pulseMp3(120, 30);
    ASSERT_FALSE(path.empty());
    MusicTempo tempo;
    tempo.stop();
    tempo.start(path);
    EXPECT_EQ(tempo.state(), kTempoIdle);
}

}  // namespace
