// The editor answers at once while paused: the cloud is not drawn again for
// a frame that has not changed, so a click costs interface frames only. The
// figures are measured in the same run: the full frame time while the music
// plays (the preview changes every frame), the idle answer time as the time
// the interface takes to show a button hovered, and the median time from
// releasing "Next (M)" to the index slider's new text.
// The same run first types into the Track Window's Time field while the
// music plays at Full quality: every frame draws the whole cloud, so a key
// pressed and released as xdotool does it falls within one frame. A tapped
// Return still ends the typing and moves the keyframe; Space, Ctrl+S and
// Escape typed into the field are the field's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"

namespace {

using e2e::Image;
using e2e::now;
using namespace editor_e2e;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Waits until `r` shows something else than `before`; seconds taken, or -1.
double secondsUntilChanged(EditorScreen& e, const Rect& r, const std::vector<uint8_t>& before, double start) {
    const bool changed =
        e.waitForPicture([&](const Image& i) { return regionBytes(i, r) != before; }, kFrameBound);
    return changed ? now() - start : -1.0;
}

// The median time between preview changes while the music plays: one full frame each.
double fullFrameSeconds(EditorScreen& e, const Rect& preview) {
    std::vector<double> gaps;
    std::vector<uint8_t> shown = regionBytes(e.picture(), preview);
    if (secondsUntilChanged(e, preview, shown, now()) < 0) return -1.0;
    for (int i = 0; i < 5; ++i) {
        shown = regionBytes(e.picture(), preview);
        const double start = now();
        const double gap = secondsUntilChanged(e, preview, shown, start);
        if (gap < 0) return -1.0;
        gaps.push_back(gap);
    }
    return median(gaps);
}

// The median time from moving the pointer onto a button to seeing it hovered:
// one to two interface frames.
double hoverSeconds(EditorScreen& e, const Rect& button) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        if (!e.pointTo(e.layout().restX, e.layout().restY) ||
            !e.waitForColour(button.x + 2, button.y + 1, shade::kButton, kFrameBound))
            return -1.0;
        if (!e.pointTo(button.centreX(), button.centreY())) return -1.0;
        const double start = now();
        if (!e.waitForColour(button.x + 2, button.y + 1, shade::kButtonHovered, kFrameBound)) return -1.0;
        times.push_back(now() - start);
    }
    return median(times);
}

// Selects the keyframe at 0.5 s with M, and types its new time, .7, with a
// Return tapped within a frame; then the program's keys into the field.
void typeIntoTheTimeFieldInFullFrames(const e2e::XServer& x, const e2e::Scratch& s, EditorScreen& e) {
    const Layout& layout = e.layout();
    const Rect index = fullWidthSlider(layout, kIndexSlider);
    ASSERT_TRUE(x.focus(e.window()) && x.key("m"));
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return EditorScreen::fractionOf(i, index) > 0.1f; }, kFrameBound))
        << "M selected nothing";
    const std::vector<Rect> fields = trackTopRowFields(e.picture(), layout);
    ASSERT_GE(fields.size(), 4u) << "bpm, offset, beats a bar and the keyframe's time";
    const Rect time = fields[3];
    // The click selects the field's text: what is typed replaces it.
    const auto typeIntoTime = [&](const std::string& keys) {
        return e.pointTo(time.centreX(), time.centreY()) && x.buttonDown() && x.buttonUp() &&
               e.waitForColour(time.x + 2, time.y + 1, shade::kFrameActive, kFrameBound) && x.focus(e.window()) &&
               x.key(keys) && e.pointTo(layout.restX, layout.restY);
    };

    ASSERT_TRUE(typeIntoTime("period 7 Return")) << e.why();
    ASSERT_TRUE(e.waitForColour(time.x + 2, time.y + 1, shade::kFrame, kFrameBound))
        << "the field kept the keyboard: the tapped Return was lost";
    const int lane = markerProbeY(layout);
    const int at = markerProbeX(trackX(layout, 0.7, 3.0));
    ASSERT_TRUE(
        e.waitForPicture([&](const Image& i) { return !near(i.at(at, lane), shade::kWindowBackground); }, kFrameBound))
        << "no marker at 0.7 s";

    const std::string saved = s.read("script.txt");
    ASSERT_TRUE(typeIntoTime("space ctrl+s Escape")) << e.why();
    ASSERT_TRUE(e.waitForColour(time.x + 2, time.y + 1, shade::kFrame, kFrameBound)) << "Escape did not leave the field";
    const Rect playback = fullWidthSlider(layout, kPlaybackSlider);
    const float playedTo = EditorScreen::fractionOf(e.picture(), playback);
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return EditorScreen::fractionOf(i, playback) != playedTo; },
                                 kFrameBound))
        << "Space in the field paused the music (or Escape quit the editor)";
    EXPECT_EQ(s.read("script.txt"), saved) << "Ctrl+S in the field saved";
}

TEST(EditorResponse, PausedClickIsAnsweredInIdleFramesNotFullOnes) {
    e2e::XServer x;
    e2e::Scratch s(3.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    const Layout layout = compactLayout();
    // Quality Full: the frames measured while the music plays are full ones.
    s.write("imgui.ini", iniText(layout) + kFullQualityIni);
    // Every keyframe its own values, so the cloud changes as the music plays.
    s.write("script.autosave.txt",
            scriptOf({{0.0f, 0.2f}, {0.5f, 0.7f}, {1.0f, 0.4f}, {1.5f, 0.9f}, {2.0f, 0.3f}, {3.0f, 0.6f}}));
    e2e::Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();

    const double full = fullFrameSeconds(e, previewImage(layout.preview));
    ASSERT_GT(full, 0.0) << "the preview never changed while the music played";
    ASSERT_NO_FATAL_FAILURE(typeIntoTheTimeFieldInFullFrames(x, s, e));

    const std::vector<Rect> playback = e.buttons(kPlaybackButtons);
    const std::vector<Rect> keys = e.buttons(kKeyframeButtons);
    ASSERT_EQ(playback.size(), 3u) << "Pause, Restart, To Keyframe";
    ASSERT_EQ(keys.size(), 6u) << "Previous, Next, Add, Delete, Save, Load";
    ASSERT_TRUE(e.click(playback[0], kFrameBound)) << e.why();
    const Rect& next = keys[1];
    const double idle = hoverSeconds(e, next);
    ASSERT_GT(idle, 0.0) << e.why();

    // Press "Next (M)", then time its release to the index slider's new
    // text; three times, the median taken, as one answer may meet a busy moment.
    const Rect index = timelineRow(layout, kIndexSlider);
    std::vector<double> answers;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(e.waitForColour(next.x + 2, next.y + 1, shade::kButtonHovered, kFrameBound));
        ASSERT_TRUE(x.buttonDown());
        ASSERT_TRUE(e.waitForColour(next.x + 2, next.y + 1, shade::kButtonActive, kFrameBound));
        const std::vector<uint8_t> before = regionBytes(e.picture(), index);
        ASSERT_TRUE(x.buttonUp());
        const double answer = secondsUntilChanged(e, index, before, now());
        ASSERT_GT(answer, 0.0) << "the index slider never changed after click " << i + 1;
        answers.push_back(answer);
    }
    const double answer = median(answers);

    std::printf("full frame %.3f s, pointer answered in %.3f s, click answered in %.3f s (of %.3f, %.3f, %.3f)\n",
                full, idle, answer, answers[0], answers[1], answers[2]);
    // The release lands in one frame, the next acts, the one after shows the
    // new text: up to three interface frames, each no longer than the hover's
    // answer, and one more for painting the Track Window's kept body again
    // (the selected keyframe's marks move; a hover changes nothing there).
    // The hover's answer may be a single frame where the click's takes four,
    // so the bound allows a fifth for a busy machine. Drawing the cloud even
    // once on the way would cost a full frame and more, since a full frame
    // draws the interface too.
    EXPECT_LE(answer, 5.0 * idle) << "the click took more than five interface frames";
    EXPECT_LT(answer, full) << "the click waited for the cloud to be drawn";

    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    EXPECT_EQ(p.waitForExit(kFrameBound), 0) << p.errors();
    EXPECT_EQ(e2e::scriptTimes(s.read("script.autosave.txt")), (std::vector<float>{0.0f, 0.7f, 1.0f, 1.5f, 2.0f, 3.0f}))
        << "the typed time kept";
}

// While a keyframe value is dragged the preview shows the draft and its mark;
// by the frame that shows the slider released the full frame is back, unmarked.
TEST(EditorResponse, DraftMarkWhileDraggingGoneOnRelease) {
    e2e::XServer x;
    e2e::Scratch s(3.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    const Layout layout = compactLayout();
    s.write("imgui.ini", iniText(layout));
    s.write("script.autosave.txt", scriptOf({{0.0f, 0.5f}, {3.0f, 0.5f}}));
    e2e::Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    const std::vector<Rect> playback = e.buttons(kPlaybackButtons);
    ASSERT_EQ(playback.size(), 3u);
    ASSERT_TRUE(e.click(playback[0], kFrameBound)) << e.why();
    const Rect preview = previewImage(layout.preview);
    EXPECT_FALSE(draftMarkShown(e.picture(), preview)) << "marked before any drag";

    // Value 12 (Exposure) of the first keyframe, dragged up until the mark shows.
    const Rect slider = valueSlider(layout.keyframeValues, 12);
    auto marked = [&](const Image& image) { return draftMarkShown(image, preview); };
    ASSERT_TRUE(e.drag(slider, shade::kFrameHovered, shade::kFrameActive, 0, -60, marked, kFrameBound))
        << e.why();
    EXPECT_FALSE(draftMarkShown(e.picture(), preview)) << "still a draft once the slider shows released";

    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    EXPECT_EQ(p.waitForExit(kFrameBound), 0) << p.errors();
}

}  // namespace
