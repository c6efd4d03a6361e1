// The editor's loop: when playback wraps, and how "[" and "]" place it.
#include <gtest/gtest.h>

#include "playback/playback_clock.h"
#include "editor/track_loop.h"

namespace {

// Builds a loop already marked as set, on unless told otherwise, so each case needs only its two
// edges.
TrackLoop loopOf(double start, double end, bool on = true) {
    TrackLoop loop;
    loop.start = start;
    loop.end = end;
    loop.set = true;
    loop.on = on;
    return loop;
}

TEST(EditorLoop, WrapsOnlyWhenPlaybackRunsThroughTheEnd) {
    const struct {
        const char* rule;
        TrackLoop loop;
        double shown, heard;
        bool wraps;
    } cases[] = {
        {"through the end", loopOf(2, 6), 5.9, 6.1, true},
        {"onto the end", loopOf(2, 6), 5.9, 6.0, true},
        {"a long frame from before the start", loopOf(2, 6), 1.0, 6.5, true},
        {"from the end itself, where ] left the playhead", loopOf(2, 6), 6.0, 6.2, true},
        {"standing at the end", loopOf(2, 6), 6.0, 6.0, false},
        {"not there yet", loopOf(2, 6), 5.0, 5.9, false},
        {"a seek past the end plays on", loopOf(2, 6), 7.0, 7.1, false},
        {"off", loopOf(2, 6, false), 5.9, 6.1, false},
        {"no span", loopOf(6, 6), 5.9, 6.1, false},
        {"never set", TrackLoop(), -1, 0.5, false},
    };
    for (const auto& c : cases) EXPECT_EQ(loopWraps(c.loop, c.shown, c.heard), c.wraps) << c.rule;
}

// editorLoopAt returns the loop's start only in editor mode while playing. In every other case it
// returns the heard time unchanged. The test saves and restores the global playbackClock and
// track, so other tests see them as before.
TEST(EditorLoop, TheEditorsPlaybackJumpsBackTheRestPlayOn) {
    const PlaybackClock was = playbackClock;
    track.loop = loopOf(2, 6);
    playbackClock.editorMode = true;
    playbackClock.playing = 1.0f;
    EXPECT_EQ(editorLoopAt(5.9, 6.1), 2.0);
    EXPECT_EQ(editorLoopAt(5.0, 5.5), 5.5);
    playbackClock.playing = 0.0f;
    EXPECT_EQ(editorLoopAt(5.9, 6.1), 6.1) << "paused: a seek there stays";
    playbackClock.playing = 1.0f;
    playbackClock.editorMode = false;
    EXPECT_EQ(editorLoopAt(5.9, 6.1), 6.1) << "the player plays on";
    playbackClock = was;
    track = TrackState();
}

// With a length of 2 and no loop yet, "[" at 10 gives 10 to 12 and "]" at 10 gives 8 to 10. Near
// zero the start is clamped, so "]" at 1 gives 0 to 1. With an existing loop the other edge stays
// when it still lies on its own side. When it does not, it is moved to keep the length 2: "[" at
// 13 past the end 12 gives 13 to 15.
TEST(EditorLoop, EachBracketKeepsTheOtherEdgeWhereItStillFits) {
    const struct {
        const char* rule;
        TrackLoop before;
        bool start;  // "[" or "]"
        double at;
        double from, to;
    } cases[] = {
        {"[ first: a loop of the given length", TrackLoop(), true, 10, 10, 12},
        {"] first: the length before it", TrackLoop(), false, 10, 8, 10},
        {"] first near the start: from 0", TrackLoop(), false, 1, 0, 1},
        {"[ before the end keeps the end", loopOf(10, 12), true, 4, 4, 12},
        {"[ past the end moves the end", loopOf(10, 12), true, 13, 13, 15},
        {"] after the start keeps the start", loopOf(10, 12), false, 20, 10, 20},
        {"] before the start moves the start", loopOf(10, 12), false, 9, 7, 9},
    };
    for (const auto& c : cases) {
        const TrackLoop loop = c.start ? loopWithStart(c.before, c.at, 2) : loopWithEnd(c.before, c.at, 2);
        EXPECT_TRUE(loop.set) << c.rule;
        EXPECT_EQ(loop.start, c.from) << c.rule;
        EXPECT_EQ(loop.end, c.to) << c.rule;
        EXPECT_EQ(loop.on, c.before.on) << c.rule << ": placing turns nothing on";
    }
}

}  // namespace
