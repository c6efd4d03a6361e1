// "Fit to music" and the Track Window's session, end to end: the real editor
// on its own X server, on a copy of the demo whose music lasts 60 s (its
// keyframes run to 183.5 s). "Fit to music" asks before removing the
// keyframes beyond the end; confirmed, the last keyframe lies at 60 s and
// those beyond are gone; Ctrl+Z brings them back, Ctrl+Y takes them again,
// and at exit standard error says where the unsaved work is. A loop and a
// zoom set in that session come back when the editor starts again in the
// folder, and are written back as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"

namespace {

using e2e::Image;
using namespace editor_e2e;

const double kMusicSeconds = 60.0;

// The buttons of "Fit to music"'s width (12 letters of 7 pixels and the
// frame's padding) on the Track Window's rows, in reading order: "Reset
// Layout" at the top row's end, then "Fit to music" on the status line.
std::vector<Rect> wideTopRowButtons(const Image& image, const Layout& layout) {
    std::vector<Rect> found;
    for (int row = 0; row < 3; ++row) {
        const int y = layout.track.y + 19 + 8 + row * 23;
        int start = -1;
        for (int x = layout.track.x; x <= layout.track.right(); ++x) {
            const bool hit = x < layout.track.right() && near(image.at(x, y + 1), shade::kButton, 6);
            if (hit && start < 0) start = x;
            if (!hit && start >= 0) {
                if (x - start >= 88 && x - start <= 96) found.push_back(Rect{start, y, x - start, 19});
                start = -1;
            }
        }
    }
    return found;
}

// With a question open everything else is dimmed (the button that asked
// too): the buttons still in the button colour, in the middle of the
// screen where the question opens, are its own, "Remove N and fit" first.
// Found by the top row of their fill: two runs of button width on one row
// (the question's title bar is of a near colour, but runs the window's
// width beside its text).
std::vector<Rect> questionButtons(const Image& image, const Rect& asker) {
    if (near(image.at(asker.x + 2, asker.y + 1), shade::kButton, 12)) return {};
    const int left = image.width / 4, right = image.width * 3 / 4;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y) {
        std::vector<Rect> row;
        int start = -1;
        for (int x = left; x <= right; ++x) {
            const bool hit = x < right && near(image.at(x, y), shade::kButton, 12);
            if (hit && start < 0) start = x;
            if (!hit && start >= 0) {
                if (x - start >= 30 && x - start <= 200) row.push_back(Rect{start, y, x - start, 10});
                start = -1;
            }
        }
        if (row.size() >= 2) return row;
    }
    return {};
}

// Press and release, each seen by the interface (the hovered, then the active colour).
bool pressAndRelease(EditorScreen& e, e2e::XServer& x, const Rect& b) {
    return e.press(b.centreX(), b.y + 4, b.x + 2, b.y + 1, shade::kButtonHovered, shade::kButtonActive, kFrameBound) &&
           x.buttonUp();
}

std::string sessionEntry(const std::string& ini) {
    const size_t at = ini.find("[Track][Session]\n");
    if (at == std::string::npos) return "";
    const size_t end = ini.find("\n\n", at);
    return ini.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The value of "Key=" in an entry, "" when missing.
std::string lineOf(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

TEST(FitToMusicInTheEditor, OnTheDemoWithShorterMusicAskedUndoneAndTheSessionKept) {
    EditorRun run(kMusicSeconds);
    const std::string demoScript = run.s.read("script.txt");
    const std::vector<float> demo = e2e::scriptTimes(demoScript);
    ASSERT_GT(demo.size(), 4u);
    ASSERT_GT(demo.back(), 180.0f) << "the demo's keyframes run past this music";
    std::vector<float> fitted;
    for (size_t i = 0; i + 1 < demo.size(); ++i)
        if (demo[i] <= 59.99f) fitted.push_back(demo[i]);
    fitted.push_back(60.0f);
    const size_t beyond = demo.size() - fitted.size();
    ASSERT_GT(beyond, 1u);

    std::string why;
    ASSERT_TRUE(run.startPaused(demoScript, &why)) << why;
    EditorScreen& e = *run.e;
    e2e::XServer& x = run.x;
    auto autosaved = [&] { return e2e::scriptTimes(run.s.read("script.autosave.txt")); };

    // "Fit to music": the question, then its first button.
    std::vector<Rect> wide;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return (wide = wideTopRowButtons(i, run.layout)).size() >= 2; },
                                 kFrameBound))
        << "Reset Layout and Fit to music";
    const Rect fit = wide.back();
    ASSERT_TRUE(pressAndRelease(e, x, fit)) << "Fit to music: " << e.why();
    std::vector<Rect> asked;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return (asked = questionButtons(i, fit)).size() >= 2; }, kFrameBound))
        << "the question";
    EXPECT_EQ(autosaved(), demo) << "nothing removed before the answer";
    ASSERT_TRUE(pressAndRelease(e, x, asked[0])) << "Remove and fit: " << e.why();
    ASSERT_TRUE(e.pointTo(run.layout.restX, run.layout.restY));
    ASSERT_TRUE(e2e::waitUntil([&] { return autosaved() == fitted; }, kFrameBound))
        << "the last keyframe at 60 s, the " << beyond << " beyond it gone:\n" << run.s.read("script.autosave.txt");

    ASSERT_TRUE(x.focus(e.window()) && x.key("ctrl+z"));
    ASSERT_TRUE(e2e::waitUntil([&] { return autosaved() == demo; }, kFrameBound)) << "Ctrl+Z brings them back";
    ASSERT_TRUE(x.key("ctrl+y"));
    ASSERT_TRUE(e2e::waitUntil([&] { return autosaved() == fitted; }, kFrameBound)) << "Ctrl+Y takes them again";

    // The session: a loop from 30 s, on, and the track zoomed in around it.
    const TrackParts parts = trackParts(run.layout);
    const int at30 = trackX(run.layout, 30.0, kMusicSeconds);
    ASSERT_TRUE(e.pointTo(at30, parts.ruler.centreY()) && x.buttonDown() && x.buttonUp());
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return playheadNear(i, at30, parts.body.y + 30); }, kFrameBound));
    ASSERT_TRUE(x.focus(e.window()) && x.key("bracketleft l"));
    const std::vector<uint8_t> wholeRuler = regionBytes(e.picture(), parts.ruler);
    ASSERT_TRUE(e.pointTo(trackX(run.layout, 32.0, kMusicSeconds), parts.body.y + 20));
    for (int notch = 0; notch < 3; ++notch) ASSERT_TRUE(x.run({"xdotool", "click", "4"}) == 0);
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return regionBytes(i, parts.ruler) != wholeRuler; },
                                 kFrameBound))
        << "the ruler zoomed";
    ASSERT_TRUE(e.pointTo(run.layout.restX, run.layout.restY));
    ASSERT_TRUE(x.focus(e.window()) && x.key("Escape"));
    ASSERT_EQ(run.p->waitForExit(kExitBound), 0) << run.p->errors();
    EXPECT_NE(run.p->errors().find("the work is in script.autosave.txt"), std::string::npos) << run.p->errors();

    const std::string kept = sessionEntry(run.s.read("imgui.ini"));
    EXPECT_EQ(lineOf(kept, "Loop"), "30 34 1") << kept;
    double start = -1, secondsPerPixel = -1;
    ASSERT_EQ(std::sscanf(lineOf(kept, "View").c_str(), "%lf %lf", &start, &secondsPerPixel), 2) << kept;
    EXPECT_GT(start, 0.0) << kept;
    EXPECT_LT(secondsPerPixel, 0.8 * kMusicSeconds / run.layout.track.w) << "zoomed in: " << kept;

    // Again in the folder: playback starts in the loop, inside the view kept,
    // and the session is written back as it was read.
    e2e::Program again(x, run.s, {"-editor"});
    EditorScreen second(x, again, run.layout);
    ASSERT_TRUE(second.start(kStartBound)) << second.why();
    const Rect playback = fullWidthSlider(run.layout, kPlaybackSlider);
    ASSERT_TRUE(second.waitForPicture(
        [&](const Image& i) { return EditorScreen::fractionOf(i, playback) * kMusicSeconds >= 29.0; }, kFrameBound))
        << "playback from the loop's start";
    ASSERT_TRUE(x.focus(second.window()) && x.key("Escape"));
    ASSERT_EQ(again.waitForExit(kExitBound), 0) << again.errors();
    EXPECT_EQ(sessionEntry(run.s.read("imgui.ini")), kept);
}

}  // namespace
