// Where the editor's five windows go: the first-run layout of a maximised
// editor with no "imgui.ini", a settings file from before the Track Window,
// and a window shrunk to a few pixels and grown again. The real program on
// its own X server, looked at on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "editor_screen.h"
#include "harness.h"
#include "file_text.h"

namespace {

using e2e::Image;
using e2e::Program;
using e2e::Scratch;
using e2e::XServer;
using namespace editor_e2e;

// Every window's title bar where the layout puts it.
void expectTitleBars(const Image& image, const Layout& layout, const char* when) {
    for (const NamedWindow& w : windowsOf(layout))
        EXPECT_TRUE(isTitle(image.at(w.rect.right() - 4, w.rect.y + 3)))
            << w.name << " " << when << ": " << describe(image.at(w.rect.right() - 4, w.rect.y + 3));
}

// Columns of the track's body that show the waveform's colour.
int waveformColumns(const Image& image, const Rect& body, int height) {
    int columns = 0;
    for (int x = body.x; x < body.right(); ++x) {
        for (int y = body.y; y < body.y + height; y += 2) {
            if (near(image.at(x, y), shade::kWaveform, 6)) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// No "imgui.ini": the editor takes the whole 1920 x 1080 screen (no window
// manager runs to maximise it) and places its five windows side by side,
// none over another, the track along the bottom, where the demo's waveform,
// keyframe markers, playhead and curves show. With
// PD_TRACK_SCREENSHOT=<file.png> the picture is kept (the README's).
TEST(EditorLayout, FirstRunMaximisedWithFiveWindowsApart) {
    XServer x;
    Scratch s(0.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_EQ(e2e::runCommand({"cp", e2e::demoDir() + "/music.mp3", s.path("music.mp3")}), 0)
        << "the build makes demo/music.mp3";
    const std::string script = s.read("script.txt");
    ASSERT_GE(e2e::scriptTimes(script).size(), 20u) << "the demo's own script";
    s.write("script.autosave.txt", script);
    ASSERT_FALSE(s.exists("imgui.ini"));

    const Layout layout = firstRunLayout();
    Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    Image image = e.picture();
    EXPECT_EQ(image.width, 1920);
    EXPECT_EQ(image.height, 1080);

    // Paused a little after the first peak, via the track's ruler.
    ASSERT_TRUE(e.click(e.button(kPlaybackButtons, 0), kFrameBound)) << e.why();
    const TrackParts parts = trackParts(layout);
    const double length = e2e::scriptTimes(script).back();
    const double seekTo = 75.0;
    ASSERT_TRUE(e.pointTo(trackX(layout, seekTo, length), parts.ruler.centreY()));
    ASSERT_TRUE(x.buttonDown());
    ASSERT_TRUE(x.buttonUp());
    const int bodyHeight = 200;
    // The playback slider, drawn before the track in a frame, shows the jump from the next frame on.
    const Rect playback = fullWidthSlider(layout, kPlaybackSlider);
    ASSERT_TRUE(e.waitForPicture(
        [&](const Image& i) {
            return waveformColumns(i, parts.body, bodyHeight) > parts.body.w / 2 &&
                   playheadNear(i, trackX(layout, seekTo, length), parts.body.y + 5) &&
                   std::fabs(EditorScreen::fractionOf(i, playback) * length - seekTo) < 1.0;
        },
        kFrameBound, &image))
        << "the waveform over half the track and the playhead at " << seekTo << " s; waveform columns "
        << waveformColumns(image, parts.body, bodyHeight) << ", playback slider at "
        << EditorScreen::fractionOf(image, playback) * length << " s";
    // Only now the pointer leaves: a frame has taken the click where it was.
    ASSERT_TRUE(e.pointTo(layout.restX, layout.restY));

    const char* keep = std::getenv("PD_TRACK_SCREENSHOT");
    if (keep && *keep) {
        char id[32];
        snprintf(id, sizeof id, "0x%lx", e.window());
        EXPECT_EQ(x.run({"import", "-window", id, keep}, nullptr, 60), 0);
    }

    expectTitleBars(image, layout, "at the first run");
    // Apart: the 4-pixel gaps between them show the bare background.
    const struct {
        const char* what;
        int x, y;
    } gaps[] = {
        {"between the preview and the timeline", 1218, 60},
        {"between the preview and the value windows", 1218, 300},
        {"between the timeline and the keyframe values", 1300, 148},
        {"between the two value windows", 1464, 300},
        {"between the preview and the track", 600, 712},
        {"between the value windows and the track", 1300, 712},
    };
    for (const auto& g : gaps) EXPECT_TRUE(near(image.at(g.x, g.y), shade::kClear)) << g.what << ": " << describe(image.at(g.x, g.y));

    int markers = 0, coloured = 0;
    for (int xx = parts.lane.x; xx < parts.lane.right(); ++xx)
        if (near(image.at(xx, parts.lane.y + 3), shade::kMarker, 12) ||
            near(image.at(xx, parts.lane.y + 3), shade::kMarkerSelected, 12))
            ++markers;
    for (int yy = parts.body.y; yy < parts.body.y + bodyHeight; yy += 3) {
        for (int xx = parts.body.x; xx < parts.body.right(); xx += 3) {
            const Image::Pixel px = image.at(xx, yy);
            if (std::max({px.r, px.g, px.b}) - std::min({px.r, px.g, px.b}) > 90) ++coloured;
        }
    }
    EXPECT_GT(markers, 300) << "the demo's 100 keyframe markers";
    EXPECT_GT(coloured, 500) << "the curves' colours in the track";

    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
    const std::string ini = s.read("imgui.ini");
    for (const NamedWindow& w : windowsOf(layout)) EXPECT_TRUE(contains(ini, placementText(w))) << w.name << ":\n" << ini;
}

// A settings file from before the Track Window places the other four: they
// keep those places, and the track takes the room they leave, the strip
// below them across the screen (once, the whole file gave way to the
// first-run layout, since the track's first-run place lay over the preview).
// The settings file written at the end keeps the four places and the track's.
TEST(EditorLayout, AnOlderSettingsFileKeepsItsPlacesAndTheTrackTakesTheRoomLeft) {
    XServer x;
    Scratch s(3.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    Layout layout = compactLayout();
    std::string older;
    for (const NamedWindow& w : windowsOf(layout))
        if (std::string(w.name) != "Track Window") older += placementText(w) + "Collapsed=0\n\n";
    s.write("imgui.ini", older);
    // Below the preview (10 to 750) and a 4-pixel gap, to the screen's bottom.
    layout.track = {0, 754, 1920, 326};
    Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    Image image;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return isTitle(i.at(layout.track.right() - 4, layout.track.y + 3)); },
                                 kFrameBound, &image))
        << "no track title bar at " << layout.track.y;
    expectTitleBars(image, layout, "from the older settings file");

    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
    const std::string ini = s.read("imgui.ini");
    for (const NamedWindow& w : windowsOf(layout)) EXPECT_TRUE(contains(ini, placementText(w))) << w.name << ":\n" << ini;
}

// The window shrunk to a few pixels, then grown again: every window is back
// where it was, title bar and all, and the settings file keeps those places.
// While tiny, a click on the timeline window's title bar (at the top left)
// activates it: a frame has run at that size. (Without the fix every window
// is pushed up and left until its title bar leaves the screen, and stays
// there when the window grows again.)
TEST(EditorLayout, ATinyWindowKeepsEveryTitleBarReachable) {
    XServer x;
    Scratch s(3.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    Layout layout = compactLayout();
    layout.timeline.x = 0;
    layout.timeline.y = 0;
    s.write("imgui.ini", iniText(layout));
    Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    ASSERT_TRUE(e.waitForColour(layout.timeline.right() - 4, 3, shade::kTitle, kFrameBound))
        << "the timeline window starts inactive: " << e.why();

    // Lower than a title bar; wide enough to click the title past its collapse arrow.
    ASSERT_TRUE(e.resizeOnly(30, 12, kFrameBound)) << e.why();
    ASSERT_TRUE(e.pointTo(25, 6));
    ASSERT_TRUE(x.buttonDown());
    ASSERT_TRUE(x.buttonUp());
    // The title bar's top row, above its text.
    ASSERT_TRUE(e.waitForColour(25, 1, shade::kTitleActive, kFrameBound)) << "at 30 x 12: " << e.why();

    ASSERT_TRUE(e.resize(1920, 1080, kFrameBound)) << e.why();
    ASSERT_TRUE(e.pointTo(layout.restX, layout.restY));
    Image image;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return isTitle(i.at(layout.track.right() - 4, layout.track.y + 3)); },
                                 kFrameBound, &image));
    expectTitleBars(image, layout, "after the tiny window");

    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
    const std::string ini = s.read("imgui.ini");
    for (const NamedWindow& w : windowsOf(layout)) EXPECT_TRUE(contains(ini, placementText(w))) << w.name << ":\n" << ini;
}

}  // namespace
