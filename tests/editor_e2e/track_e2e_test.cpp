// "Track Window" end to end: the real editor on its own X server, driven
// with the pointer over the track as a user does. What a test checks it
// reads from the screen (markers, the timeline window's sliders, title bars)
// and from the files the program writes ("script.autosave.txt", "imgui.ini").
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"
#include "timeline/interpolate.h"
#include "timeline/timeline.h"

namespace {

using e2e::Image;
using e2e::Program;
using e2e::Scratch;
using e2e::XServer;
using namespace editor_e2e;

// Ten seconds of music; the last keyframe lies past its end at 12 s, so the
// track, which shows the music and every keyframe, is exactly 12 s long.
const double kMusicSeconds = 10.0;
const double kTrackLength = 12.0;
const std::vector<Key> kKeys = {{0.0f, 0.1f}, {2.5f, 0.3f}, {5.0f, 0.6f}, {7.5f, 0.9f}, {12.0f, 0.4f}};

// A run of the editor at the compact layout, the track below the others,
// started from kKeys and paused at once (so the playhead stays put).
struct TrackRun {
    XServer x;
    Scratch s{kMusicSeconds};
    Layout layout = compactLayout();
    std::unique_ptr<Program> p;
    std::unique_ptr<EditorScreen> e;

    bool start(std::string* why) {
        if (!x.ok() || !s.ok()) {
            *why = x.error() + s.error();
            return false;
        }
        s.write("imgui.ini", iniText(layout));
        s.write("script.autosave.txt", scriptOf(kKeys));
        // A double click is two clicks within this many milliseconds of each
        // other, as the system times them; generous, since xdotool's two
        // clicks may straddle a slow frame.
        p.reset(new Program(x, s, {"-editor"}, {"SDL_MOUSE_DOUBLE_CLICK_TIME=3000"}));
        e.reset(new EditorScreen(x, *p, layout));
        if (!e->start(kStartBound)) {
            *why = e->why();
            return false;
        }
        if (!e->click(e->button(kPlaybackButtons, 0), kFrameBound)) {
            *why = "pause: " + e->why();
            return false;
        }
        // The playhead between two markers, where it covers none.
        if (!seek(1.2)) {
            *why = "seek: " + e->why();
            return false;
        }
        return true;
    }

    // A click on the ruler; waits for the playhead there.
    bool seek(double seconds) {
        const TrackParts parts = trackParts(layout);
        const int x = markerX(seconds);
        return e->pointTo(x, parts.ruler.centreY()) && this->x.buttonDown() && this->x.buttonUp() &&
               e->waitForPicture([&](const Image& i) { return playheadNear(i, x, parts.body.y + 30); }, kFrameBound);
    }

    int markerX(double seconds) const { return trackX(layout, seconds, kTrackLength); }

    // Waits until the marker at `seconds` shows `colour`.
    bool markerShows(double seconds, const Colour& colour) {
        return e->waitForColour(markerProbeX(markerX(seconds)), markerProbeY(layout), colour, kFrameBound);
    }

    // Presses on the marker at `from`, moves the pointer by `seconds` in
    // small steps, waits until the place the pointer asks for shows the drag:
    // the pressed marker itself, or its shadow where the marker cannot go;
    // then releases.
    bool dragMarker(double from, double seconds, std::string* why) {
        const int y = markerProbeY(layout);
        const int x0 = markerX(from);
        if (!e->press(x0, y, markerProbeX(x0), y, shade::kButtonHovered, shade::kButtonActive, kFrameBound)) {
            *why = "press: " + e->why();
            return false;
        }
        const int dx = markerX(from + seconds) - x0;
        const int steps = 8;
        for (int i = 0; i < steps; ++i) x.moveMouseRelative(dx / steps, 0);
        x.moveMouseRelative(dx % steps, 0);
        const int px = markerProbeX(x0 + dx);
        Image last;
        const bool shown = e->waitForPicture(
            [&](const Image& i) {
                return near(i.at(px, y), shade::kMarkerShadow) || near(i.at(px, y), shade::kButtonActive);
            },
            kFrameBound, &last);
        if (!shown) *why = "no marker or shadow where the pointer went: " + describe(last.at(px, y));
        x.buttonUp();
        return shown;
    }

    // Escape, then the autosave's text.
    std::string quit() {
        EXPECT_TRUE(x.focus(e->window()));
        EXPECT_TRUE(x.key("Escape"));
        EXPECT_EQ(p->waitForExit(kExitBound), 0) << p->errors();
        return s.read("script.autosave.txt");
    }
};

// Keyframe `k` of a script's text: time and 18 values; false when missing.
bool keyframeOf(const std::string& script, int k, float* time, float values[18]) {
    std::istringstream in(script);
    int count = 0;
    if (!(in >> count) || k >= count) return false;
    for (int i = 0; i <= k; ++i) {
        if (!(in >> *time)) return false;
        for (int j = 0; j < 18; ++j)
            if (!(in >> values[j])) return false;
    }
    return true;
}

float keyframeValueShown(TrackRun& run) {
    return EditorScreen::valueOf(run.e->picture(), valueSlider(run.layout.keyframeValues, 0));
}

// A click on a marker selects its keyframe through the track's own
// selection: the marker turns to the selected colour and the keyframe-values
// window shows that keyframe's values. Then a click on the ruler moves the
// playback time there at once, as the timeline window's playback slider shows.
// Neither changes the keyframes, so the same session goes on: a double click
// on the track where no keyframe is adds one there, selected, whose 18 values
// are the curves' values at its time.
TEST(TrackWindow, ClickingAMarkerSelectsTheRulerSeeksAndADoubleClickAddsAnInterpolatedKeyframe) {
    TrackRun run;
    std::string why;
    ASSERT_TRUE(run.start(&why)) << why;
    ASSERT_TRUE(run.markerShows(0.0, shade::kMarkerSelected)) << "keyframe 0 starts selected: " << run.e->why();
    ASSERT_TRUE(run.markerShows(5.0, shade::kMarker)) << run.e->why();

    struct Step {
        double at;
        float value;  // keyframe value 0 once selected
    };
    const Step steps[] = {{5.0, 0.6f}, {2.5, 0.3f}, {12.0, 0.4f}, {0.0, 0.1f}};
    for (const Step& step : steps) {
        const int x = run.markerX(step.at);
        const int y = markerProbeY(run.layout);
        ASSERT_TRUE(run.e->press(x, y, markerProbeX(x), y, shade::kButtonHovered, shade::kButtonActive, kFrameBound))
            << step.at << " s: " << run.e->why();
        ASSERT_TRUE(run.x.buttonUp());
        ASSERT_TRUE(run.e->pointTo(run.layout.restX, run.layout.restY));
        ASSERT_TRUE(run.markerShows(step.at, shade::kMarkerSelected)) << step.at << " s: " << run.e->why();
        EXPECT_NEAR(keyframeValueShown(run), step.value, 0.02f) << "the keyframe at " << step.at << " s";
    }

    const TrackParts parts = trackParts(run.layout);
    const Rect playback = fullWidthSlider(run.layout, kPlaybackSlider);
    // The slider spans the music (10 s), the track 12 s.
    auto shownTime = [&](const Image& image) { return EditorScreen::fractionOf(image, playback) * kMusicSeconds; };
    for (double at : {8.0, 1.5}) {
        ASSERT_TRUE(run.e->pointTo(run.markerX(at), parts.ruler.centreY()));
        ASSERT_TRUE(run.x.buttonDown());
        ASSERT_TRUE(run.x.buttonUp());
        Image last;
        EXPECT_TRUE(run.e->waitForPicture([&](const Image& i) { return std::fabs(shownTime(i) - at) < 0.1; },
                                          kFrameBound, &last))
            << "the playback slider shows " << shownTime(last) << " s, not " << at;
        EXPECT_TRUE(playheadNear(last, run.markerX(at), parts.body.y + 30))
            << "the playhead: " << describe(last.at(run.markerX(at), parts.body.y + 30));
    }

    const int x = run.markerX(3.7);
    // The pointer stays until a frame has taken the clicks where they were.
    ASSERT_TRUE(run.e->doubleClick(x, parts.body.y + 20));
    ASSERT_TRUE(run.markerShows(3.7, shade::kMarkerSelected)) << "a selected marker where the double click was: "
                                                              << run.e->why();
    ASSERT_TRUE(run.e->pointTo(run.layout.restX, run.layout.restY));
    const std::string autosave = run.quit();

    const std::vector<float> times = e2e::scriptTimes(autosave);
    ASSERT_EQ(times.size(), kKeys.size() + 1) << autosave;
    float time = 0, saved[18];
    ASSERT_TRUE(keyframeOf(autosave, 2, &time, saved)) << autosave;
    EXPECT_NEAR(time, 3.7f, 0.05f);

    // The curves of the list as it was, where the keyframe landed. The file
    // keeps the time to 0.01 s: the saved values lie between the curves at
    // the two ends of that rounding (and within the file's 0.00001).
    timeLine.keyframes.clear();
    for (const Key& k : kKeys) {
        Keyframe key;
        key.time = k.time;
        for (float& v : key.values) v = k.value;
        timeLine.keyframes.push_back(key);
    }
    float early[18], late[18];
    interpolateValues(time - 0.005f, early);
    interpolateValues(time + 0.005f, late);
    for (int j = 0; j < 18; ++j) {
        EXPECT_GE(saved[j], std::min(early[j], late[j]) - 1e-5f) << "value " << j;
        EXPECT_LE(saved[j], std::max(early[j], late[j]) + 1e-5f) << "value " << j;
    }
}

// Dragging an interior marker moves its keyframe's time; a drag past a
// neighbour stops 0.01 s before it; the first keyframe never moves. The
// autosave tells.
TEST(TrackWindow, DraggingMarkersMovesInteriorKeyframesWithinTheirNeighbours) {
    TrackRun run;
    std::string why;
    ASSERT_TRUE(run.start(&why)) << why;
    // After each drag the pointer rests away from the markers, which then show the selection.
    ASSERT_TRUE(run.dragMarker(0.0, 1.0, &why)) << "first: " << why;
    ASSERT_TRUE(run.e->pointTo(run.layout.restX, run.layout.restY));
    ASSERT_TRUE(run.markerShows(0.0, shade::kMarkerSelected)) << "the first stays at 0: " << run.e->why();

    ASSERT_TRUE(run.dragMarker(2.5, 1.5, &why)) << "interior: " << why;
    ASSERT_TRUE(run.e->pointTo(run.layout.restX, run.layout.restY));
    ASSERT_TRUE(run.markerShows(4.0, shade::kMarkerSelected)) << "moved to 4 s: " << run.e->why();

    ASSERT_TRUE(run.dragMarker(4.0, 2.5, &why)) << "past the neighbour: " << why;
    ASSERT_TRUE(run.e->pointTo(run.layout.restX, run.layout.restY));

    const std::vector<float> times = e2e::scriptTimes(run.quit());
    ASSERT_EQ(times.size(), kKeys.size());
    EXPECT_EQ(times[0], 0.0f) << "the first keyframe cannot move";
    EXPECT_FLOAT_EQ(times[1], 4.99f) << "stopped 0.01 s before the keyframe at 5 s";
    EXPECT_EQ(times[2], 5.0f);
    EXPECT_EQ(times[3], 7.5f);
    EXPECT_EQ(times[4], 12.0f);
}

}  // namespace
