// Drags with absolute pointer moves, end to end: tools that warp the
// pointer (xdotool mousemove, remote desktops) move it without the device
// motion a hand makes; a value slider and the Track Window's ruler must
// follow those moves while the button is held, as they follow relative ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"

namespace {

using e2e::Image;
using namespace editor_e2e;

// Value `index` of the first keyframe in a script text.
float firstKeyframeValue(const std::string& text, int index) {
    std::vector<float> numbers;
    size_t at = text.find('\n');
    if (at == std::string::npos) return -1.0f;
    const char* p = text.c_str() + at + 1;
    char* end = nullptr;
    for (int i = 0; i <= 1 + index; ++i, p = end) {
        const float v = std::strtof(p, &end);
        if (end == p) return -1.0f;
        numbers.push_back(v);
    }
    return numbers.back();
}

TEST(AbsolutePointer, ASliderAndTheRulerFollowAbsoluteMovesWhileTheButtonIsHeld) {
    EditorRun run(3.0);
    std::string why;
    ASSERT_TRUE(run.start(scriptOf({{0.0f, 0.5f}, {3.0f, 0.5f}}), &why)) << why;
    EditorScreen& e = *run.e;
    const Layout& layout = run.layout;
    ASSERT_TRUE(e.click(e.button(kPlaybackButtons, 0), kFrameBound)) << "Pause: " << e.why();
    int ox = 0, oy = 0, w = 0, h = 0;
    ASSERT_TRUE(run.x.windowGeometry(e.window(), &ox, &oy, &w, &h));

    // Value 12 of the selected keyframe, pressed at its middle (0.5), then
    // warped up past its top in absolute steps.
    const Rect slider = valueSlider(layout.keyframeValues, 12);
    ASSERT_TRUE(e.press(slider.centreX(), slider.centreY(), slider.x + 1, slider.y + 1, shade::kFrameHovered,
                        shade::kFrameActive, kFrameBound))
        << e.why();
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(run.x.moveMouse(ox + slider.centreX(), oy + slider.centreY() - step * 30));
    Image image;
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return EditorScreen::valueOf(i, slider) > 0.95f; },
                                 kFrameBound, &image))
        << "the slider stayed at " << EditorScreen::valueOf(image, slider);
    ASSERT_TRUE(run.x.buttonUp());

    // The ruler: pressed at 0.5 s, warped to 2.5 s.
    const TrackParts parts = trackParts(layout);
    const double length = 3.0;
    const Rect playback = fullWidthSlider(layout, kPlaybackSlider);
    auto playbackAt = [&](const Image& i, double seconds) {
        return std::fabs(EditorScreen::fractionOf(i, playback) * length - seconds) < 0.2;
    };
    ASSERT_TRUE(e.pointTo(trackX(layout, 0.5, length), parts.ruler.centreY()));
    ASSERT_TRUE(run.x.buttonDown());
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return playbackAt(i, 0.5); }, kFrameBound, &image))
        << "the press on the ruler: " << EditorScreen::fractionOf(image, playback) * length << " s";
    for (double seconds : {1.0, 1.5, 2.0, 2.5})
        ASSERT_TRUE(run.x.moveMouse(ox + trackX(layout, seconds, length), oy + parts.ruler.centreY()));
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return playbackAt(i, 2.5); }, kFrameBound, &image))
        << "the playhead stayed at " << EditorScreen::fractionOf(image, playback) * length << " s";
    ASSERT_TRUE(run.x.buttonUp());

    ASSERT_TRUE(run.x.focus(e.window()));
    ASSERT_TRUE(run.x.key("Escape"));
    ASSERT_EQ(run.p->waitForExit(kExitBound), 0) << run.p->errors();
    EXPECT_EQ(firstKeyframeValue(run.s.read("script.autosave.txt"), 12), 1.0f) << run.s.read("script.autosave.txt");
}

}  // namespace
