// The editor's windows when its window changes size, and the preview on a
// small screen, end to end on the real program. Started with the places a
// 1920 x 1080 run left in "imgui.ini", shrunk to 1280 x 720 and grown back:
// at 1280 x 720 the five windows lie apart, at the first-run places for that
// size; back at 1920 x 1080 they are where they started, and the settings
// file keeps those places. On a 1366 x 768 screen the preview shows the
// whole frame, scaled down, not a cropped corner of it.
#include <gtest/gtest.h>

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

// Every title bar at its place, reaching to its window's right edge and no further.
bool titleBarsAt(const Image& image, const Layout& layout, std::string* why) {
    for (const NamedWindow& w : windowsOf(layout)) {
        const Rect& r = w.rect;
        if (!isTitle(image.at(r.right() - 4, r.y + 3)) || !isTitle(image.at(r.x + 30, r.y + 3)) ||
            (r.right() + 1 < image.width && isTitle(image.at(r.right() + 1, r.y + 3)))) {
            *why = std::string(w.name) + ": " + describe(image.at(r.right() - 4, r.y + 3));
            return false;
        }
    }
    return true;
}

// The first-run places for a 1280 x 720 client area in the default font: the
// column (timeline, value windows) at the right, the preview scaled beside
// it, the track under the preview alone since the column leaves too little
// height for one across.
Layout layoutAt1280x720() {
    Layout layout;
    layout.preview = {0, 0, 785, 468};
    layout.timeline = {791, 0, 489, 146};
    layout.keyframeValues = {791, 150, 242, 363};
    layout.currentValues = {1037, 150, 242, 363};
    layout.track = {0, 472, 787, 248};
    layout.restX = 1100;
    layout.restY = 650;
    return layout;
}

TEST(EditorResize, ApartAtTheSmallerSizeAndBackInPlaceAfter) {
    XServer x;
    Scratch s(3.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    const Layout big = firstRunLayout();
    s.write("imgui.ini", iniText(big));
    Program p(x, s, {"-editor"});
    EditorScreen e(x, p, big);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    std::string why;
    Image image;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return titleBarsAt(i, big, &why); }, kFrameBound, &image))
        << "at the start: " << why;

    const Layout small = layoutAt1280x720();
    ASSERT_TRUE(e.resize(1280, 720, kFrameBound)) << e.why();
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return titleBarsAt(i, small, &why); }, kFrameBound, &image))
        << "at 1280 x 720: " << why;
    // Apart: the gaps between them show the bare background.
    const struct {
        const char* what;
        int x, y;
    } gaps[] = {
        {"between the preview and the timeline", 788, 60},   {"between the preview and the value windows", 788, 300},
        {"between the timeline and the keyframe values", 900, 148}, {"between the two value windows", 1035, 300},
        {"between the preview and the track", 400, 470},     {"between the track and the column", 789, 600},
        {"under the value windows", 1000, 600},
    };
    for (const auto& g : gaps)
        EXPECT_TRUE(near(image.at(g.x, g.y), shade::kClear)) << g.what << ": " << describe(image.at(g.x, g.y));

    ASSERT_TRUE(e.resizeOnly(1920, 1080, kFrameBound)) << e.why();
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return i.width == 1920 && titleBarsAt(i, big, &why); },
                                 kFrameBound, &image))
        << "back at 1920 x 1080: " << why;

    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
    const std::string ini = s.read("imgui.ini");
    for (const NamedWindow& w : windowsOf(big)) EXPECT_TRUE(contains(ini, placementText(w))) << w.name << ":\n" << ini;
}

// The frame as a picture the test can read: left half red, right half
// green, framed by an 8-pixel blue border on all four sides. The cloud's
// points cover the frame (one per place of a 2048 x 2000 grid).
const char* kGridVertex =
    "#version 130\n"
    "void main() {\n"
    "    float column = float(gl_VertexID % 2048) + 0.5;\n"
    "    float row = float(gl_VertexID / 2048) + 0.5;\n"
    "    gl_Position = vec4(column / 1024.0 - 1.0, row / 1000.0 - 1.0, 0.0, 1.0);\n"
    "}\n";
const char* kHalvesAndBorder =
    "#version 130\n"
    "void main() {\n"
    "    vec2 p = gl_FragCoord.xy;\n"
    "    if (p.x < 8.0 || p.x > 1192.0 || p.y < 8.0 || p.y > 667.0) gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0);\n"
    "    else if (p.x < 600.0) gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n"
    "    else gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\n"
    "}\n";
const char* kWhiteOverlay = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";

TEST(EditorPreview, TheWholeFrameScaledDownOnASmallScreen) {
    XServer x(1366, 768);
    Scratch s(3.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    s.write("shaders/main.vlsl", kGridVertex);
    s.write("shaders/main.flsl", kHalvesAndBorder);
    s.write("shaders/SimpleTexture.flsl", kWhiteOverlay);
    // No "imgui.ini": the first-run places for 1366 x 768, the preview beside the column.
    Layout layout = layoutAt1280x720();
    layout.preview = {0, 0, 873, 517};
    layout.timeline = {877, 0, 489, 146};
    Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    // Paused, the next frame is whole: a draft while the music plays would
    // leave gaps in the grid of points the probes look at.
    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("space"));

    const Rect shown = previewImage(layout.preview);
    ASSERT_EQ(shown.w, 856);
    ASSERT_EQ(shown.h, 482);
    const Colour kRedish = {255, 0, 0}, kGreenish = {0, 255, 0}, kBlueish = {0, 0, 255};
    const int midY = shown.centreY();
    const struct {
        const char* what;
        int x, y;
        Colour colour;
    } probes[] = {
        {"the frame's left border", shown.x + 2, midY, kBlueish},
        {"its right border, at the image's right edge", shown.right() - 3, midY, kBlueish},
        {"its top border", shown.x + 200, shown.y + 2, kBlueish},
        {"its bottom border", shown.x + 200, shown.bottom() - 3, kBlueish},
        {"the left half", shown.x + shown.w / 4, midY, kRedish},
        {"the right half", shown.x + 3 * shown.w / 4, midY, kGreenish},
        {"just left of the middle", shown.centreX() - 3, midY, kRedish},
        {"just right of the middle", shown.centreX() + 3, midY, kGreenish},
    };
    Image image;
    auto whole = [&](const Image& i) {
        for (const auto& probe : probes)
            if (!near(i.at(probe.x, probe.y), probe.colour, 40)) return false;
        return true;
    };
    EXPECT_TRUE(e.waitForPicture(whole, kFrameBound, &image)) << "the preview never showed the whole frame";
    for (const auto& probe : probes)
        EXPECT_TRUE(near(image.at(probe.x, probe.y), probe.colour, 40)) << probe.what << ": "
                                                                         << describe(image.at(probe.x, probe.y));

    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    EXPECT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
}

}  // namespace
