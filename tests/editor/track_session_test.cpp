// The Track Window's session in "imgui.ini": each line read or refused, and
// the entry read into the window's state and written back as it was.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "editor/track_session.h"
#include "offscreen_interface.h"

namespace {

// Each line is read into a new session. A refused line returns false and leaves every field at its
// default: view 0 0, the loop unset, snap and follow on, snapping to the grid. View needs two
// finite numbers with a scale that is not negative. Loop needs finite edges in order and a flag of
// 0 or 1. A value must be taken whole, so 01x is refused, though a trailing \r is accepted.
// Snapping and Zoom are unknown keys.
TEST(TrackSessionLine, EachLineIsReadOrLeavesTheSessionAsItWas) {
    const struct {
        const char* line;
        bool read;
        double viewStart, secondsPerPixel;
        bool loopSet, loopOn;
        double loopStart, loopEnd;
        bool snap, follow;
        // Given a default so that only the SnapTo rows need to name it.
        bool snapToBeats = false;
    } cases[] = {
        {"View=12.5 0.0125", true, 12.5, 0.0125, false, false, 0, 0, true, true},
        {"View=0 0", true, 0, 0, false, false, 0, 0, true, true},  // the whole piece
        {"View=12.5", false, 0, 0, false, false, 0, 0, true, true},
        {"View=12.5 -1", false, 0, 0, false, false, 0, 0, true, true},
        {"View=nan 0.01", false, 0, 0, false, false, 0, 0, true, true},
        {"Loop=10 12 1", true, 0, 0, true, true, 10, 12, true, true},
        {"Loop=10 12 0", true, 0, 0, true, false, 10, 12, true, true},
        {"Loop=12 10 1", false, 0, 0, false, false, 0, 0, true, true},  // ends before it starts
        {"Loop=10 12 2", false, 0, 0, false, false, 0, 0, true, true},
        {"Loop=10 inf 1", false, 0, 0, false, false, 0, 0, true, true},
        {"Snap=0", true, 0, 0, false, false, 0, 0, false, true},
        {"Snap=0\r", true, 0, 0, false, false, 0, 0, false, true},  // edited on another system
        {"Snap=off", false, 0, 0, false, false, 0, 0, true, true},
        {"Snap=01x", false, 0, 0, false, false, 0, 0, true, true},
        {"Follow=0", true, 0, 0, false, false, 0, 0, true, false},
        {"SnapTo=beats", true, 0, 0, false, false, 0, 0, true, true, true},
        {"SnapTo=grid\r", true, 0, 0, false, false, 0, 0, true, true, false},
        {"SnapTo=beat", false, 0, 0, false, false, 0, 0, true, true, false},
        {"SnapTo=beats grid", false, 0, 0, false, false, 0, 0, true, true, false},
        {"Zoom=3", false, 0, 0, false, false, 0, 0, true, true},
        {"Snapping=0", false, 0, 0, false, false, 0, 0, true, true},
    };
    for (const auto& c : cases) {
        TrackSession session;
        EXPECT_EQ(readTrackSessionLine(c.line, &session), c.read) << c.line;
        EXPECT_EQ(session.view.start, c.viewStart) << c.line;
        EXPECT_EQ(session.view.secondsPerPixel, c.secondsPerPixel) << c.line;
        EXPECT_EQ(session.loop.set, c.loopSet) << c.line;
        EXPECT_EQ(session.loop.on, c.loopOn) << c.line;
        EXPECT_EQ(session.loop.start, c.loopStart) << c.line;
        EXPECT_EQ(session.loop.end, c.loopEnd) << c.line;
        EXPECT_EQ(session.snap, c.snap) << c.line;
        EXPECT_EQ(session.follow, c.follow) << c.line;
        EXPECT_EQ(session.snapToBeats, c.snapToBeats) << c.line;
    }
}

// The handler is registered before loading, so its section is found among the window entries in
// the same text. Its fields go into the global track, which is restored at the end. Saving must
// write the entry back byte for byte, in the order View, Loop, Snap, SnapTo, Follow.
TEST(TrackSessionEntry, ReadIntoTheTrackWindowAndWrittenBackAsItWas) {
    createOffscreenInterface();
    registerTrackSession();
    const TrackState before = track;
    const std::string entry =
        "[Track][Session]\nView=96.25 0.001171875\nLoop=31.5 33.5 1\nSnap=0\nSnapTo=beats\nFollow=0\n";
    ImGui::LoadIniSettingsFromMemory(("[Window][Track Window]\nPos=0,480\nSize=1480,280\n\n" + entry).c_str());
    EXPECT_EQ(track.view.start, 96.25);
    EXPECT_EQ(track.view.secondsPerPixel, 0.001171875);
    EXPECT_TRUE(track.loop.set && track.loop.on);
    EXPECT_EQ(track.loop.start, 31.5);
    EXPECT_EQ(track.loop.end, 33.5);
    EXPECT_FALSE(track.snap);
    EXPECT_TRUE(track.snapToBeats);
    EXPECT_FALSE(track.follow);
    // The search for the whole entry text fails if any field is written in another order or
    // another number format.
    const std::string saved = ImGui::SaveIniSettingsToMemory();
    EXPECT_NE(saved.find(entry), std::string::npos) << saved;
    ImGui::DestroyContext();
    track = before;
}

}  // namespace
