// The editor hears the music's tempo, end to end: the real editor on its own
// X server, driven as a user does, on a piece whose tempo ramps from 100 to
// 140 bpm (the synthesiser's test piece) and no "tempo.txt". One session:
// the proposal shows with its "Use" button, nothing is written until "Use"
// is clicked, then "tempo.txt" holds the detected tempo; with "Snap to:
// beats" a dragged marker lands on a beat of the music, where no line of
// that one tempo's grid is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"
#include "test_pieces.h"
#include "timeline/tempo_file.h"

namespace {

using e2e::Image;
using namespace editor_e2e;

// The radio button's dot: the check mark's blue.
const Colour kRadioDot = {66, 150, 250};

// Runs of `colour` along row y of the Track Window, between `minWidth` and `maxWidth` pixels wide.
std::vector<Rect> runsOf(const Image& image, const Layout& layout, int y, const Colour& colour, int minWidth,
                         int maxWidth) {
    std::vector<Rect> runs;
    int start = -1;
    for (int x = layout.track.x; x <= layout.track.right(); ++x) {
        const bool hit = x < layout.track.right() && near(image.at(x, y), colour, 6);
        if (hit && start < 0) start = x;
        if (!hit && start >= 0) {
            if (x - start >= minWidth && x - start <= maxWidth) runs.push_back(Rect{start, y, x - start, 1});
            start = -1;
        }
    }
    return runs;
}

// The top row's frames: 19 pixels from below the title bar and padding.
int topRowY(const Layout& layout) { return layout.track.y + 19 + 8; }

// The row's enabled buttons, left to right: "Tap", then "Use" once the tempo is heard.
std::vector<Rect> topRowButtons(const Image& image, const Layout& layout) {
    std::vector<Rect> buttons = runsOf(image, layout, topRowY(layout) + 1, shade::kButton, 20, 200);
    for (Rect& b : buttons) {
        b.y = topRowY(layout);
        b.h = 19;
    }
    return buttons;
}

// Small frames unbroken across the row's middle: the unticked "Loop" and the
// unchosen radio buttons ("beats" while "grid" is chosen).
std::vector<Rect> plainSmallFrames(const Image& image, const Layout& layout) {
    return runsOf(image, layout, topRowY(layout) + 9, shade::kFrame, 15, 24);
}

double nearestOf(const std::vector<double>& times, double t) {
    double best = times.front();
    for (double x : times)
        if (std::fabs(x - t) < std::fabs(best - t)) best = x;
    return best;
}

TEST(TempoDetection, ProposalUseAndSnappingToTheHeardBeatsInOneSession) {
    const TestPiece& piece = *findTestPiece("ramp_100_140");
    const std::vector<double> beats = testPieceBeats(piece);
    const std::string mp3 = testPieceMp3(piece, PIECES_DIR, "");
    ASSERT_FALSE(mp3.empty());

    e2e::XServer x;
    e2e::Scratch s(0.0);
    ASSERT_TRUE(x.ok() && s.ok()) << x.error() << s.error();
    ASSERT_EQ(e2e::runCommand({"cp", mp3, s.path("music.mp3")}), 0);
    const Layout layout = compactLayout();
    s.write("imgui.ini", iniText(layout));
    s.write("script.autosave.txt", scriptOf({{0.0f, 0.1f}, {20.3f, 0.5f}, {60.0f, 0.9f}}));
    e2e::Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    ASSERT_TRUE(e.click(e.button(kPlaybackButtons, 0), kFrameBound)) << "pause: " << e.why();
    auto at = [&](double seconds) { return trackX(layout, seconds, piece.seconds); };

    // The proposal: a second button after "Tap" once the tempo is heard; no file yet.
    Image shown;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return topRowButtons(i, layout).size() >= 2; }, kFrameBound,
                                 &shown))
        << "the proposal's Use never showed";
    EXPECT_FALSE(s.exists("tempo.txt")) << "nothing written without the click";
    const Rect use = topRowButtons(shown, layout)[1];
    ASSERT_TRUE(e.click(use, kFrameBound)) << "Use: " << e.why();
    ASSERT_TRUE(s.waitForFile("tempo.txt", kFrameBound, "beats-per-bar"));
    Tempo written;
    std::string why;
    ASSERT_EQ(parseTempoText(s.read("tempo.txt"), piece.seconds, &written, &why), 0) << why << s.read("tempo.txt");
    const double meanBpm = 60.0 * (beats.size() - 1) / (beats.back() - beats.front());
    EXPECT_NEAR(written.bpm, meanBpm, 0.5) << "one tempo for the ramp: its mean";
    EXPECT_NEAR(written.offset, beats.front(), 0.010) << "the first beat";

    // "Snap to: beats": the second plain small frame on the row, its dot shows once chosen.
    const std::vector<Rect> frames = plainSmallFrames(e.picture(), layout);
    ASSERT_EQ(frames.size(), 2u) << "Loop and the beats radio button";
    const Rect& beatsRadio = frames[1];
    // Pressed and released a frame apart, each seen by the interface (its
    // frame colours), as the interface reads the button by state.
    const int probeX = beatsRadio.x + 3;
    ASSERT_TRUE(e.press(beatsRadio.centreX(), beatsRadio.y, probeX, beatsRadio.y, shade::kFrameHovered,
                        shade::kFrameActive, kFrameBound))
        << e.why();
    ASSERT_TRUE(x.buttonUp());
    ASSERT_TRUE(e.waitForColour(beatsRadio.centreX(), beatsRadio.y, kRadioDot, kFrameBound)) << e.why();
    ASSERT_TRUE(e.pointTo(layout.restX, layout.restY));

    // The marker at 20.3 s dragged to about 30.05 s lands on the beat there.
    const double target = 30.05;
    const double beat = nearestOf(beats, target);
    const int y = markerProbeY(layout);
    ASSERT_TRUE(e.press(at(20.3), y, markerProbeX(at(20.3)), y, shade::kButtonHovered, shade::kButtonActive, kFrameBound))
        << e.why();
    const int dx = at(target) - at(20.3);
    for (int i = 0; i < 8; ++i) x.moveMouseRelative(dx / 8, 0);
    x.moveMouseRelative(dx % 8, 0);
    ASSERT_TRUE(e.waitForColour(markerProbeX(at(beat)), y, shade::kButtonActive, kFrameBound))
        << "the pressed marker on the beat at " << beat << " s: " << e.why();
    ASSERT_TRUE(x.buttonUp());
    ASSERT_TRUE(e.pointTo(layout.restX, layout.restY));

    ASSERT_TRUE(x.focus(e.window()) && x.key("Escape"));
    ASSERT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
    const std::vector<float> times = e2e::scriptTimes(s.read("script.autosave.txt"));
    ASSERT_EQ(times.size(), 3u) << s.read("script.autosave.txt");
    EXPECT_NEAR(times[1], beat, 0.008) << "on the beat heard (the script keeps two decimals)";
    const double beatSeconds = 60.0 / written.bpm;
    const double offGrid = std::remainder(times[1] - written.offset, beatSeconds);
    EXPECT_GT(std::fabs(offGrid), 0.020) << "where the one tempo's grid has no line";
}

}  // namespace
