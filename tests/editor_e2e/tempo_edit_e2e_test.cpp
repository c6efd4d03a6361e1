// Working in the music's terms, end to end: the real editor on its own X
// server, driven as a user does. One session sets a tempo by typing it,
// drags a marker onto a beat, selects three markers with a box, copies them
// a bar later, saves, undoes the paste, plays a two-bar loop around twice,
// and doubles the tempo after a pickup; the files it writes tell the rest. With
// PD_GRID_SCREENSHOT=<file.png> the Track Window with its grid and the
// box's selection is kept (the README's picture).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"
#include "timeline/tempo_file.h"

namespace {

using e2e::Image;
using e2e::Program;
using e2e::Scratch;
using e2e::XServer;
using namespace editor_e2e;

// 40 s on the compact layout's 1444-pixel track: 18 pixels a beat at 120
// bpm, so beats are the finest grid division at least 12 pixels apart.
const double kMusicSeconds = 40.0;
const std::vector<Key> kKeys = {{0.0f, 0.1f},   {3.3f, 0.2f},  {10.0f, 0.3f}, {10.75f, 0.4f},
                                {11.5f, 0.5f}, {30.0f, 0.6f}, {40.0f, 0.9f}};

// Keyframes of a script's text: time and value 0 of each.
std::vector<std::pair<float, float>> keyframesOf(const std::string& script) {
    std::vector<std::pair<float, float>> keys;
    std::istringstream in(script);
    int count = 0;
    if (!(in >> count)) return keys;
    for (int k = 0; k < count; ++k) {
        float time, values[18];
        if (!(in >> time)) return {};
        for (float& v : values)
            if (!(in >> v)) return {};
        keys.push_back({time, values[0]});
    }
    return keys;
}

struct Session {
    XServer x;
    Scratch s{kMusicSeconds};
    Layout layout = compactLayout();
    std::unique_ptr<Program> p;
    std::unique_ptr<EditorScreen> e;

    int at(double seconds) const { return trackX(layout, seconds, kMusicSeconds); }

    bool markerShows(double seconds, const Colour& colour) {
        return e->waitForColour(markerProbeX(at(seconds)), markerProbeY(layout), colour, kFrameBound);
    }

    // A click on the ruler; waits for the playhead there.
    bool seek(double seconds) {
        const TrackParts parts = trackParts(layout);
        return e->pointTo(at(seconds), parts.ruler.centreY()) && x.buttonDown() && x.buttonUp() &&
               e->waitForPicture([&](const Image& i) { return playheadNear(i, at(seconds), parts.body.y + 30); },
                                 kFrameBound) &&
               e->pointTo(layout.restX, layout.restY);
    }

    bool keys(const std::string& names) { return x.focus(e->window()) && x.key(names); }

    // A click into a top row field, `names` typed, Return tapped: the
    // interface's input queue hands every key to a frame of its own, however
    // short the press. The field with the keyboard shows it in the active
    // frame colour, and lets go of it on Return.
    bool typeInto(const Rect& field, const std::string& names) {
        return e->pointTo(field.centreX(), field.centreY()) && x.buttonDown() && x.buttonUp() &&
               e->waitForColour(field.x + 2, field.y + 1, shade::kFrameActive, kFrameBound) &&
               keys(names + " Return") && e->waitForColour(field.x + 2, field.y + 1, shade::kFrame, kFrameBound) &&
               e->pointTo(layout.restX, layout.restY);
    }

    // Pointer moves in small relative steps, as a hand drags.
    void dragBy(int dx) {
        const int steps = 8;
        for (int i = 0; i < steps; ++i) x.moveMouseRelative(dx / steps, 0);
        x.moveMouseRelative(dx % steps, 0);
    }

    double playbackShown(const Image& image) const {
        return EditorScreen::fractionOf(image, fullWidthSlider(layout, kPlaybackSlider)) * kMusicSeconds;
    }
};

TEST(TempoEditing, GridSnapSelectionCopyPasteUndoAndLoopInOneSession) {
    Session run;
    ASSERT_TRUE(run.x.ok() && run.s.ok()) << run.x.error() << run.s.error();
    run.s.write("imgui.ini", iniText(run.layout));
    // Value 0 tells the keyframes apart; the other 17 fan the curves out for the picture.
    std::vector<Change> fan;
    for (int k = 0; k < (int)kKeys.size(); ++k)
        for (int j = 1; j < 18; ++j) fan.push_back({k, j, 0.5f + 0.4f * (float)std::sin(1.3 * j + 0.9 * k)});
    run.s.write("script.autosave.txt", scriptOf(kKeys, fan));
    ASSERT_FALSE(run.s.exists("tempo.txt")) << "no tempo to begin with";
    run.p.reset(new Program(run.x, run.s, {"-editor"}));
    run.e.reset(new EditorScreen(run.x, *run.p, run.layout));
    EditorScreen& e = *run.e;
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    ASSERT_TRUE(e.click(e.button(kPlaybackButtons, 0), kFrameBound)) << "pause: " << e.why();
    // Where the pause left the playhead depends on the machine's speed, and
    // it is drawn over the markers: it goes where nothing is looked at.
    ASSERT_TRUE(run.seek(35.0)) << e.why();

    // 120 typed into the bpm field: saved, and the grid is there.
    const std::vector<Rect> fields = trackTopRowFields(e.picture(), run.layout);
    ASSERT_GE(fields.size(), 4u) << "bpm, offset, beats a bar and the keyframe's time";
    ASSERT_TRUE(run.typeInto(fields[0], "1 2 0")) << e.why();
    ASSERT_TRUE(run.s.waitForFile("tempo.txt", kFrameBound, "bpm 120\n")) << run.s.read("tempo.txt");

    // The marker at 3.3 s dragged 0.9 s later lands on the beat at 4 s.
    const int y = markerProbeY(run.layout);
    ASSERT_TRUE(e.press(run.at(3.3), y, markerProbeX(run.at(3.3)), y, shade::kButtonHovered, shade::kButtonActive,
                        kFrameBound))
        << e.why();
    run.dragBy(run.at(4.2) - run.at(3.3));
    ASSERT_TRUE(e.waitForColour(markerProbeX(run.at(4.0)), y, shade::kButtonActive, kFrameBound))
        << "the pressed marker on the beat at 4 s: " << e.why();
    ASSERT_TRUE(run.x.buttonUp());
    ASSERT_TRUE(e.pointTo(run.layout.restX, run.layout.restY));
    ASSERT_TRUE(run.markerShows(4.0, shade::kMarkerSelected)) << e.why();

    // A box over the track from 9.5 to 12 s selects the three markers in it.
    const TrackParts parts = trackParts(run.layout);
    // The box shows from the press on: each step waits for its edge.
    const Colour boxEdge = {120, 170, 255};
    ASSERT_TRUE(e.pointTo(run.at(9.5), parts.body.y + 20));
    ASSERT_TRUE(run.x.buttonDown());
    ASSERT_TRUE(e.waitForColour(run.at(9.5), y, boxEdge, kFrameBound)) << "pressed: " << e.why();
    run.dragBy(run.at(12.0) - run.at(9.5));
    ASSERT_TRUE(e.waitForColour(run.at(12.0), y, boxEdge, kFrameBound)) << "dragged: " << e.why();
    ASSERT_TRUE(run.x.buttonUp());
    ASSERT_TRUE(e.pointTo(run.layout.restX, run.layout.restY));
    for (double t : {10.0, 10.75, 11.5}) ASSERT_TRUE(run.markerShows(t, shade::kMarkerSelected)) << t << " s: " << e.why();
    ASSERT_TRUE(run.markerShows(4.0, shade::kMarker)) << "the dragged one left the selection: " << e.why();
    const char* keep = std::getenv("PD_GRID_SCREENSHOT");
    if (keep && *keep) {
        char id[32], crop[64];
        snprintf(id, sizeof id, "0x%lx", e.window());
        const Rect& t = run.layout.track;
        snprintf(crop, sizeof crop, "%dx%d+%d+%d", t.w, t.h, t.x, t.y);
        EXPECT_EQ(run.x.run({"import", "-window", id, "-crop", crop, "+repage", keep}, nullptr, 60), 0);
    }

    // Copied, the playhead a bar after the first of them, pasted: three
    // selected markers there, and "Save" writes them 2 s after the copied
    // ones with their values.
    ASSERT_TRUE(run.keys("ctrl+c"));
    ASSERT_TRUE(run.seek(12.0)) << e.why();
    ASSERT_TRUE(run.keys("ctrl+v"));
    for (double t : {12.0, 12.75, 13.5}) ASSERT_TRUE(run.markerShows(t, shade::kMarkerSelected)) << t << " s: " << e.why();
    ASSERT_TRUE(e.click(e.button(kKeyframeButtons, 4), kFrameBound)) << "Save: " << e.why();
    std::vector<std::pair<float, float>> saved;
    ASSERT_TRUE(e2e::waitUntil([&] { return (saved = keyframesOf(run.s.read("script.txt"))).size() == 10; }, kFrameBound))
        << run.s.read("script.txt");
    const std::vector<std::pair<float, float>> expected = {{0.0f, 0.1f},  {4.0f, 0.2f},   {10.0f, 0.3f}, {10.75f, 0.4f},
                                                           {11.5f, 0.5f}, {12.0f, 0.3f},  {12.75f, 0.4f}, {13.5f, 0.5f},
                                                           {30.0f, 0.6f}, {40.0f, 0.9f}};
    EXPECT_EQ(saved, expected);

    // Ctrl+Z takes the paste back: the lane is empty there again.
    ASSERT_TRUE(run.keys("ctrl+z"));
    for (double t : {12.0, 12.75, 13.5})
        ASSERT_TRUE(run.markerShows(t, shade::kWindowBackground)) << "no marker at " << t << " s: " << e.why();

    // A loop of two bars, 20 to 24 s, set at the playhead with [ and ],
    // turned on with L, played: the playback time comes round at least
    // twice and never shows past the loop's end.
    ASSERT_TRUE(run.seek(20.0)) << e.why();
    ASSERT_TRUE(run.keys("bracketleft"));
    ASSERT_TRUE(run.seek(24.0)) << e.why();
    ASSERT_TRUE(run.keys("bracketright l space"));
    int rounds = 0;
    double previous = -1, lowest = 1e9, highest = -1e9;
    Image last;
    const bool looped = e.waitForPicture(
        [&](const Image& image) {
            const double shown = run.playbackShown(image);
            if (shown < 0) return false;
            if (previous >= 0 && shown < previous - 1.5) ++rounds;
            if (rounds > 0) {
                lowest = std::min(lowest, shown);
                highest = std::max(highest, shown);
            }
            previous = shown;
            return rounds >= 2;
        },
        kFrameBound * 2, &last);
    EXPECT_TRUE(looped) << "came round " << rounds << " times; last shown " << previous << " s";
    EXPECT_GE(lowest, 20.0 - 0.2) << "after the first round the time stays within the loop";
    EXPECT_LE(highest, 24.0 + 0.2);
    ASSERT_TRUE(run.keys("space"));

    // A pickup: bar 1 at -1.5 s. The tempo doubled to 240 makes a bar 1 s,
    // and -1.5 s more than a bar before the music: bar 1 moves a bar later,
    // onto a line of the new grid, and the file reads back at the next start.
    ASSERT_TRUE(run.typeInto(fields[1], "minus 1 period 5")) << e.why();
    ASSERT_TRUE(run.s.waitForFile("tempo.txt", kFrameBound, "offset -1.5\n")) << run.s.read("tempo.txt");
    ASSERT_TRUE(run.typeInto(fields[0], "2 4 0")) << e.why();
    ASSERT_TRUE(run.s.waitForFile("tempo.txt", kFrameBound, "bpm 240\noffset -0.5\nbeats-per-bar 4\n"))
        << run.s.read("tempo.txt");
    Tempo reread;
    std::string why;
    EXPECT_EQ(readTempoFile(run.s.path("tempo.txt").c_str(), kMusicSeconds, &reread, &why), 1) << why;

    ASSERT_TRUE(run.keys("Escape"));
    ASSERT_EQ(run.p->waitForExit(kExitBound), 0) << run.p->errors();
    const std::vector<std::pair<float, float>> autosaved = keyframesOf(run.s.read("script.autosave.txt"));
    const std::vector<std::pair<float, float>> kept = {{0.0f, 0.1f},   {4.0f, 0.2f},  {10.0f, 0.3f}, {10.75f, 0.4f},
                                                       {11.5f, 0.5f}, {30.0f, 0.6f}, {40.0f, 0.9f}};
    EXPECT_EQ(autosaved, kept) << "the drag on the beat kept, the paste undone";
}

}  // namespace
