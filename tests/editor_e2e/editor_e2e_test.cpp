// The editor end to end: the real program with "-editor" on its own X
// server, its four windows placed by an "imgui.ini" written before the start,
// driven with the pointer the way a user works. What a test checks it reads
// from the screen (slider grabs, colours) and from the files the program
// writes ("script.txt" from Save, "script.autosave.txt" at the end). Tests
// that need no music running pause it first with Space, so that the editor
// answers in interface frames and draws the cloud only when the keyframes change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"
#include "file_text.h"

namespace {

using e2e::Image;
using e2e::Program;
using e2e::Scratch;
using e2e::XServer;
using namespace editor_e2e;

// The buttons of the timeline window's rows, left to right.
enum { kPrevious, kNext, kAdd, kDelete, kSave, kLoad, kKeyframeButtonCount };
enum { kPauseOrPlay, kRestart, kToKeyframe, kPlaybackButtonCount };

// Half a grab's travel is 73 pixels: values read from the screen are good to about 0.01.
const float kValueTolerance = 0.02f;

// The screenshot's window: the wide layout's windows and a margin.
const int kWideWidth = 1920;
const int kWideHeight = 726;

#define ASSERT_READY(x, s)                \
    ASSERT_TRUE((x).ok()) << (x).error(); \
    ASSERT_TRUE((s).ok()) << (s).error()

// Value slider `index` of the keyframe-values window as shown now.
float keyframeValue(EditorScreen& e, int index) {
    return EditorScreen::valueOf(e.picture(), valueSlider(e.layout().keyframeValues, index));
}

// Ends the run as a user does and waits for the program to finish.
void quitWithEscape(const XServer& x, Program& p, EditorScreen& e) {
    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
}

// The 18 values of a script's first keyframe; empty when unreadable.
std::vector<float> firstKeyframeValues(const std::string& script) {
    std::istringstream in(script);
    int count = 0;
    float time = 0;
    std::vector<float> values(18);
    if (!(in >> count >> time) || count < 1) return {};
    for (float& v : values)
        if (!(in >> v)) return {};
    return values;
}

// ---- keyframe commands ----

// "Previous (N)" and "Next (M)" move the selection within the list; the
// keyframe-values window and "Delete Keyframe" show where it is. Each
// keyframe carries its own value, so slider 0 names the selected keyframe.
TEST(EditorKeyframes, PreviousNextAndDeleteFollowTheSelection) {
    EditorRun run(3.0);
    std::string why;
    ASSERT_TRUE(run.startPaused(scriptOf({{0.0f, 0.1f}, {1.0f, 0.3f}, {2.0f, 0.6f}, {3.0f, 0.9f}}), &why)) << why;
    EditorScreen& e = *run.e;
    std::vector<Rect> row = e.buttons(kKeyframeButtons);
    ASSERT_EQ(row.size(), (size_t)kKeyframeButtonCount);

    struct Step {
        const char* what;
        int button;
        float shownAfter;  // keyframe value 0 once the button has acted
    };
    const Step steps[] = {
        {"Previous on the first stays", kPrevious, 0.1f},
        {"Next", kNext, 0.3f},
        {"Next", kNext, 0.6f},
        {"Delete the third: the fourth moves into the selection", kDelete, 0.9f},
        {"Next on the last stays", kNext, 0.9f},
        {"Save", kSave, 0.9f},
        {"Previous", kPrevious, 0.3f},
        {"Delete the second: the last moves into the selection", kDelete, 0.9f},
        {"Delete on the last does nothing", kDelete, 0.9f},
    };
    EXPECT_NEAR(keyframeValue(e, 0), 0.1f, kValueTolerance) << "the first keyframe is selected at the start";
    for (const Step& step : steps) {
        ASSERT_TRUE(e.click(row[step.button], kFrameBound)) << step.what << ": " << e.why();
        EXPECT_NEAR(keyframeValue(e, 0), step.shownAfter, kValueTolerance) << step.what;
        if (step.button == kSave) {
            ASSERT_TRUE(run.s.waitForFile("script.txt", kFrameBound));
            EXPECT_EQ(run.s.read("script.txt"), scriptOf({{0.0f, 0.1f}, {1.0f, 0.3f}, {3.0f, 0.9f}}));
        }
    }
    quitWithEscape(run.x, *run.p, e);
    EXPECT_EQ(run.s.read("script.autosave.txt"), scriptOf({{0.0f, 0.1f}, {3.0f, 0.9f}}));
}

// "Save" writes "script.txt"; "Load" reads it back into the list and leaves
// the selection where it was; dragging a keyframe value slider to the top
// stores 1 in the selected keyframe, while dragging a current-values slider
// changes nothing that lasts. All of it paused.
TEST(EditorKeyframes, SaveLoadAndValueSliders) {
    EditorRun run(3.0);
    const std::string demoScript = run.s.read("script.txt");
    std::string why;
    const std::string started = scriptOf({{0.0f, 0.2f}, {1.5f, 0.5f}, {3.0f, 0.8f}});
    ASSERT_TRUE(run.startPaused(started, &why)) << why;
    EditorScreen& e = *run.e;
    std::vector<Rect> row = e.buttons(kKeyframeButtons);
    ASSERT_EQ(row.size(), (size_t)kKeyframeButtonCount);

    ASSERT_TRUE(e.click(row[kNext], kFrameBound)) << e.why();
    EXPECT_NEAR(keyframeValue(e, 0), 0.5f, kValueTolerance);
    ASSERT_TRUE(e.click(row[kSave], kFrameBound)) << e.why();
    ASSERT_TRUE(run.s.waitForFile("script.txt", kFrameBound));
    EXPECT_EQ(run.s.read("script.txt"), started);
    EXPECT_EQ(run.s.read("script.txt.bak"), demoScript) << "Save keeps the file it replaced";

    // Another list under the same name; keyframe 1 of it has 0.3 everywhere.
    const std::vector<Key> loaded = {{0.0f, 0.1f}, {1.0f, 0.3f}, {2.0f, 0.6f}, {3.0f, 0.9f}};
    run.s.write("script.txt", scriptOf(loaded));
    ASSERT_TRUE(e.click(row[kLoad], kFrameBound)) << e.why();
    Image shown = e.picture();
    EXPECT_NEAR(EditorScreen::valueOf(shown, valueSlider(run.layout.keyframeValues, 0)), 0.3f, kValueTolerance)
        << "the selection stays at keyframe 1 of the loaded list";
    EXPECT_NEAR(EditorScreen::valueOf(shown, valueSlider(run.layout.keyframeValues, 12)), 0.3f, kValueTolerance);

    // Keyframe value 12 (second row) dragged up past its top.
    const Rect slider12 = valueSlider(run.layout.keyframeValues, 12);
    auto atTop = [&](const Image& image) { return EditorScreen::valueOf(image, slider12) > 0.995f; };
    ASSERT_TRUE(e.drag(slider12, shade::kFrameHovered, shade::kFrameActive, 0, -130, atTop, kFrameBound))
        << e.why();
    EXPECT_NEAR(keyframeValue(e, 0), 0.3f, kValueTolerance) << "only the dragged value changed";

    // Paused at 0 the current values are keyframe 0's, 0.1. Current value 4
    // held at the top moves its own grab only, and only while held.
    std::vector<Rect> playRow = e.buttons(kPlaybackButtons);
    ASSERT_EQ(playRow.size(), (size_t)kPlaybackButtonCount);
    ASSERT_TRUE(e.click(playRow[kRestart], kFrameBound)) << e.why();
    const Rect current4 = valueSlider(run.layout.currentValues, 4);
    EXPECT_NEAR(EditorScreen::valueOf(e.picture(), current4), 0.1f, kValueTolerance);
    auto heldAtTop = [&](const Image& image) { return EditorScreen::valueOf(image, current4) > 0.995f; };
    ASSERT_TRUE(e.drag(current4, shade::kGreenFrameHovered, shade::kGreenFrameActive, 0, -100, heldAtTop,
                       kFrameBound))
        << e.why();
    shown = e.picture();
    EXPECT_NEAR(EditorScreen::valueOf(shown, current4), 0.1f, kValueTolerance) << "back once released";
    EXPECT_NEAR(EditorScreen::valueOf(shown, valueSlider(run.layout.currentValues, 3)), 0.1f, kValueTolerance);
    EXPECT_NEAR(EditorScreen::valueOf(shown, valueSlider(run.layout.keyframeValues, 4)), 0.3f, kValueTolerance);

    quitWithEscape(run.x, *run.p, e);
    EXPECT_EQ(run.s.read("script.autosave.txt"), scriptOf(loaded, {{1, 12, 1.0f}}));
    EXPECT_EQ(run.s.read("script.txt"), scriptOf(loaded)) << "the end of the run writes the autosave only";
}

// The keyframe index slider (the default item width, 0.65 of the window)
// selects a keyframe; "KeyFrame time" moves only an interior one, and never
// within 0.01 s of a neighbour. Each row selects with the index slider, reads
// the selection back from the keyframe values, then clicks the time slider.
TEST(EditorKeyframes, IndexAndTimeSlidersMoveOnlyInteriorKeyframesWithinBounds) {
    EditorRun run(3.0);
    std::string why;
    ASSERT_TRUE(run.startPaused(scriptOf({{0.0f, 0.1f}, {1.0f, 0.3f}, {2.0f, 0.6f}, {3.0f, 0.9f}}), &why)) << why;
    EditorScreen& e = *run.e;
    const Rect row = timelineRow(run.layout, kIndexSlider);
    const Rect index{row.x, row.y, (int)(run.layout.timeline.w * 0.65f), row.h};
    const Rect time = fullWidthSlider(run.layout, kKeyframeTimeSlider);
    const struct {
        int keyframe;       // picked at the middle of its quarter of the index slider
        float shownValue;   // that keyframe's values
        float timeFraction; // where the time slider is clicked, 0..1 of the music's length
    } steps[] = {
        {2, 0.6f, 0.9f},   // to 2.7 s: inside (1.01, 2.99)
        {1, 0.3f, 0.95f},  // asks 2.85 s: held at 0.01 s before keyframe 2
        {0, 0.1f, 0.5f},   // the first keyframe stays at 0
        {3, 0.9f, 0.1f},   // the last stays at the end
    };
    for (const auto& step : steps) {
        const int x = index.x + index.w * (2 * step.keyframe + 1) / 8;
        ASSERT_TRUE(e.clickSlider(index, x, index.centreY(), kFrameBound)) << e.why();
        EXPECT_NEAR(keyframeValue(e, 0), step.shownValue, kValueTolerance) << "keyframe " << step.keyframe;
        const int tx = time.x + 7 + (int)std::lround((time.w - 14) * step.timeFraction);
        ASSERT_TRUE(e.clickSlider(time, tx, time.centreY(), kFrameBound)) << e.why();
    }
    quitWithEscape(run.x, *run.p, e);

    std::vector<float> times = e2e::scriptTimes(run.s.read("script.autosave.txt"));
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[0], 0.0f) << "the first keyframe never moves";
    EXPECT_NEAR(times[1], times[2] - 0.01f, 0.001f) << "held 0.01 s before its next neighbour";
    EXPECT_NEAR(times[2], 2.7f, 0.05f) << "an interior keyframe takes the clicked time";
    EXPECT_NEAR(times[3], 3.0f, 0.05f) << "the last keyframe never moves";
}

// ---- undo and redo ----

// Presses keys in the program's window; they act in its next frame, before Escape would.
void pressKeys(EditorRun& run, const std::string& keys) {
    ASSERT_TRUE(run.x.focus(run.e->window()));
    ASSERT_TRUE(run.x.key(keys));
}

// "Add Keyframe" then Ctrl+Z gives back the list the run started with, as
// "Save" shows; a value slider dragged to its top, then Ctrl+Z, shows the
// value it had again. Then "script.txt" becomes a folder: "Save" writes
// nothing and says why on standard error, "Load" leaves the list as it was.
// The run ends with the list it started with, the folder in its place and no
// backup of it.
TEST(EditorUndo, AddAndAValueDragUndoneThenSaveAndLoadOnAFolderChangeNothing) {
    EditorRun run(3.0);
    std::string why;
    const std::string started = scriptOf({{0.0f, 0.2f}, {1.5f, 0.5f}, {3.0f, 0.8f}});
    ASSERT_TRUE(run.startPaused(started, &why)) << why;
    EditorScreen& e = *run.e;
    std::vector<Rect> row = e.buttons(kKeyframeButtons);
    ASSERT_EQ(row.size(), (size_t)kKeyframeButtonCount);
    ASSERT_TRUE(e.click(row[kAdd], kFrameBound)) << e.why();
    pressKeys(run, "ctrl+z");
    ASSERT_TRUE(e.click(row[kSave], kFrameBound)) << e.why();
    e2e::waitUntil([&] { return run.s.read("script.txt") == started; }, kFrameBound);
    EXPECT_EQ(run.s.read("script.txt"), started) << "the add undone";

    const Rect slider5 = valueSlider(run.layout.keyframeValues, 5);
    auto atTop = [&](const Image& image) { return EditorScreen::valueOf(image, slider5) > 0.995f; };
    ASSERT_TRUE(e.drag(slider5, shade::kFrameHovered, shade::kFrameActive, 0, -130, atTop, kFrameBound)) << e.why();
    pressKeys(run, "ctrl+z");
    auto backAtStart = [&](const Image& image) {
        return std::fabs(EditorScreen::valueOf(image, slider5) - 0.2f) < kValueTolerance;
    };
    EXPECT_TRUE(e.waitForPicture(backAtStart, kFrameBound)) << "the slider shows the value again";

    // The file Save wrote, and its backup, give way to a folder of that name.
    run.s.remove("script.txt");
    run.s.remove("script.txt.bak");
    ASSERT_EQ(mkdir(run.s.path("script.txt").c_str(), 0755), 0);
    ASSERT_TRUE(e.click(row[kSave], kFrameBound)) << e.why();
    const std::string said = "could not save \"script.txt\": not a regular file";
    EXPECT_TRUE(e2e::waitUntil([&] { return contains(run.p->errors(), said); }, kFrameBound)) << run.p->errors();
    ASSERT_TRUE(e.click(row[kLoad], kFrameBound)) << e.why();
    EXPECT_NEAR(keyframeValue(e, 0), 0.2f, kValueTolerance) << "the list is the one the run started with";
    quitWithEscape(run.x, *run.p, e);

    EXPECT_EQ(run.s.read("script.autosave.txt"), started) << "no keyframe lost to the undos or the folder";
    struct stat st;
    EXPECT_TRUE(stat(run.s.path("script.txt").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << "the folder stays";
    EXPECT_FALSE(run.s.exists("script.txt.bak")) << "a folder is not backed up";
}

// ---- playback ----

// "Pause <SPACE>" stops the clock, "Restart" while paused moves it to 0 and
// stays paused, "To Keyframe <B>" jumps to the selected keyframe, "Play
// <SPACE>" runs the clock again. The clock is read from the "Playback Time"
// slider's grab; a minute of music makes a second about 8 pixels.
TEST(EditorPlayback, PauseRestartJumpAndPlay) {
    const double length = 60.0;
    EditorRun run(length);
    std::string why;
    ASSERT_TRUE(run.start(scriptOf({{0.0f, 0.5f}, {45.0f, 0.5f}, {60.0f, 0.5f}}), &why)) << why;
    EditorScreen& e = *run.e;
    const Rect playback = fullWidthSlider(run.layout, kPlaybackSlider);
    auto timeShown = [&](const Image& image) { return EditorScreen::fractionOf(image, playback) * length; };
    // One pixel of grab travel in seconds.
    const double pixel = length / (playback.w - 14);

    Image image;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return timeShown(i) > 1.0; }, kFrameBound, &image))
        << "the music never started: " << timeShown(image) << " s";

    std::vector<Rect> row = e.buttons(kPlaybackButtons);
    ASSERT_EQ(row.size(), (size_t)kPlaybackButtonCount) << "Pause, Restart, To Keyframe";
    std::vector<Rect> keyRow = e.buttons(kKeyframeButtons);
    ASSERT_EQ(keyRow.size(), (size_t)kKeyframeButtonCount);

    ASSERT_TRUE(e.click(row[kPauseOrPlay], kFrameBound)) << e.why();
    const double pausedAt = timeShown(e.picture());
    EXPECT_GT(pausedAt, 1.0);

    // Paused, the time stands still: wait a while for a change that must not
    // come, then have a fresh frame drawn (a button hovered) and look again.
    auto stillAt = [&](double at, const Rect& hoverTarget, const char* what) {
        EXPECT_FALSE(e.waitForPicture([&](const Image& i) { return std::fabs(timeShown(i) - at) > 2 * pixel; }, 3.0))
            << what;
        ASSERT_TRUE(e.pointTo(hoverTarget.centreX(), hoverTarget.centreY()));
        ASSERT_TRUE(e.waitForColour(hoverTarget.x + 2, hoverTarget.y + 1, shade::kButtonHovered, kFrameBound))
            << e.why();
        EXPECT_NEAR(timeShown(e.picture()), at, 2 * pixel) << what;
    };
    stillAt(pausedAt, row[kRestart], "after Pause");

    ASSERT_TRUE(e.click(row[kRestart], kFrameBound)) << e.why();
    EXPECT_NEAR(timeShown(e.picture()), 0.0, 2 * pixel) << "Restart moves to 0";
    stillAt(0.0, row[kPauseOrPlay], "Restart while paused stays paused");

    ASSERT_TRUE(e.click(keyRow[kNext], kFrameBound)) << e.why();
    ASSERT_TRUE(e.click(row[kToKeyframe], kFrameBound)) << e.why();
    EXPECT_NEAR(timeShown(e.picture()), 45.0, 2 * pixel) << "To Keyframe jumps to keyframe 1";

    ASSERT_TRUE(e.click(row[kPauseOrPlay], kFrameBound)) << e.why();  // "Play  <SPACE>" in the same place
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return timeShown(i) > 46.0; }, kFrameBound))
        << "Play runs the clock on from there";
    quitWithEscape(run.x, *run.p, e);
}

// ---- the whole picture ----

// The demo's music and script, the window made wide, the clock moved with
// the playback slider and paused: the four windows are where "imgui.ini" put
// them, the preview holds the rendered cloud, the current values are green
// and the keyframe values keep the dark style and show the first keyframe.
// With PD_EDITOR_SCREENSHOT=<file.png> the picture is kept (the README's).
TEST(EditorScreenshot, FourWindowsTheCloudAndGreenCurrentValues) {
    XServer x;
    Scratch s(0.0);
    ASSERT_READY(x, s);
    ASSERT_EQ(e2e::runCommand({"cp", e2e::demoDir() + "/music.mp3", s.path("music.mp3")}), 0)
        << "the build makes demo/music.mp3";
    const Layout layout = wideLayout();
    s.write("imgui.ini", iniText(layout));
    // The demo's own script, or one of ours where the demo has none.
    std::string script = s.read("script.txt");
    if (e2e::scriptTimes(script).size() < 2) {
        std::vector<Change> shape;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 18; ++i) shape.push_back({k, i, 0.5f + 0.35f * (float)std::sin(1.3 * i + 2.1 * k)});
        script = scriptOf({{0.0f, 0.5f}, {90.0f, 0.5f}, {180.0f, 0.5f}}, shape);
    }
    s.write("script.autosave.txt", script);
    const std::vector<float> first = firstKeyframeValues(script);
    ASSERT_EQ(first.size(), 18u);

    Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    ASSERT_TRUE(e.resize(kWideWidth, kWideHeight, kFrameBound)) << e.why();

    // Pause, then seek into the piece with the playback slider (the click
    // leaves the pointer on the background: no hover, no tooltip). The
    // windows take their places for the new size in the frames after the
    // one that first fills it: the button is waited for there.
    Rect pause;
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            pause = e.button(kPlaybackButtons, kPauseOrPlay);
            return pause.w > 0;
        },
        kFrameBound, 0.25))
        << "the timeline window's buttons in their place after the resize";
    ASSERT_TRUE(e.click(pause, kFrameBound)) << e.why();
    const Rect playback = fullWidthSlider(layout, kPlaybackSlider);
    const double seekTo = 0.56;
    const int seekX = playback.x + 7 + (int)std::lround((playback.w - 14) * seekTo);
    ASSERT_TRUE(e.clickSlider(playback, seekX, playback.centreY(), kFrameBound)) << e.why();
    Image image = e.picture();
    EXPECT_NEAR(EditorScreen::fractionOf(image, playback), seekTo, 0.01);
    ASSERT_EQ(image.width, kWideWidth);

    const char* keep = std::getenv("PD_EDITOR_SCREENSHOT");
    if (keep && *keep) {
        char id[32];
        snprintf(id, sizeof id, "0x%lx", e.window());
        EXPECT_EQ(x.run({"import", "-window", id, keep}, nullptr, 60), 0);
    }

    struct Placed {
        const char* name;
        Rect rect;
    };
    const Placed windows[] = {{"Timeline Window", layout.timeline},
                              {"Preview Window", layout.preview},
                              {"Keyframe Values Window", layout.keyframeValues},
                              {"Current Values Window", layout.currentValues}};
    for (const Placed& w : windows) {
        Image::Pixel title = image.at(w.rect.right() - 4, w.rect.y + 3);
        EXPECT_TRUE(near(title, shade::kTitle) || near(title, shade::kTitleActive))
            << w.name << " title bar: " << describe(title);
        Image::Pixel inside = image.at(w.rect.x + 2, w.rect.bottom() - 3);
        EXPECT_TRUE(near(inside, shade::kWindowBackground)) << w.name << " background: " << describe(inside);
        Image::Pixel outside = image.at(w.rect.x + 2, w.rect.bottom() + 3);
        EXPECT_TRUE(near(outside, shade::kClear)) << w.name << " ends where imgui.ini says: " << describe(outside);
    }

    // The preview: the cloud's warm points over its dark brown, not one flat colour.
    const Rect preview = previewImage(layout.preview);
    long warm = 0, total = 0;
    double sum = 0, sumSquares = 0;
    for (int y = preview.y; y < preview.bottom(); y += 2) {
        for (int xx = preview.x; xx < preview.right(); xx += 2) {
            Image::Pixel px = image.at(xx, y);
            double light = 0.299 * px.r + 0.587 * px.g + 0.114 * px.b;
            sum += light;
            sumSquares += light * light;
            if (px.r > px.b + 20 && px.r >= px.g) ++warm;
            ++total;
        }
    }
    const double mean = sum / total;
    const double spread = std::sqrt(sumSquares / total - mean * mean);
    EXPECT_GT(warm, total / 2) << "warm pixels: " << warm << " of " << total;
    EXPECT_GT(spread, 8.0) << "a flat preview (mean " << mean << ")";
    EXPECT_GT(mean, 20.0) << "a black preview";

    // Green current values, dark-style keyframe values, every grab at its value.
    for (int i = 0; i < 18; ++i) {
        const Rect current = valueSlider(layout.currentValues, i);
        EXPECT_TRUE(near(image.at(current.x + 1, current.y + 1), shade::kGreenFrame))
            << "current value " << i << ": " << describe(image.at(current.x + 1, current.y + 1));
        float v = EditorScreen::valueOf(image, current);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "current value " << i << " has no green grab";
        const int grabY = current.y + 7 + (int)std::lround((1.0 - v) * 146);
        EXPECT_TRUE(near(image.at(current.x + 9, grabY), shade::kGreenGrab, 16))
            << "current value " << i << " grab " << describe(image.at(current.x + 9, grabY));

        const Rect keyframe = valueSlider(layout.keyframeValues, i);
        EXPECT_TRUE(near(image.at(keyframe.x + 1, keyframe.y + 1), shade::kFrame))
            << "keyframe value " << i << ": " << describe(image.at(keyframe.x + 1, keyframe.y + 1));
        EXPECT_NEAR(EditorScreen::valueOf(image, keyframe), first[i], kValueTolerance)
            << "keyframe value " << i << " of the first keyframe";
    }
    quitWithEscape(x, p, e);
}

}  // namespace
