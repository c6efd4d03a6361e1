// Far times and many keyframes, end to end: an autosave the editor used to
// hang or abort on at every start. Each test starts the real editor on it,
// clicks a marker, quits with Escape and reads back the autosave it wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

using e2e::Program;
using e2e::Scratch;
using e2e::XServer;
using namespace editor_e2e;

// A keyframe line whose value 0 is `value` and the rest 0.5.
std::string line(const std::string& time, float value) {
    char text[32];
    std::string s = time;
    for (int j = 0; j < 18; ++j) {
        snprintf(text, sizeof text, " %.5f", j == 0 ? value : 0.5f);
        s += text;
    }
    return s + "\n";
}

// The autosave's text read as the editor's next start reads it.
struct Reloaded {
    size_t count = 0;
    int nonFinite = -1;
    bool allFinite = false;
    std::vector<Keyframe> keys;
};

Reloaded reload(const std::string& text) {
    Reloaded r;
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (!f) return r;
    ScriptReadNotes notes;
    loadScript(f, &notes);
    fclose(f);
    r.keys = timeLine.keyframes;
    r.count = r.keys.size();
    r.nonFinite = notes.nonFiniteLines;
    r.allFinite = true;
    for (const Keyframe& k : r.keys) {
        r.allFinite = r.allFinite && std::isfinite(k.time);
        for (float v : k.values) r.allFinite = r.allFinite && std::isfinite(v);
    }
    return r;
}

struct FarRun {
    XServer x;
    Scratch s{10.0};
    Layout layout = compactLayout();
    std::unique_ptr<Program> p;
    std::unique_ptr<EditorScreen> e;

    bool start(const std::string& autosave, std::string* why) {
        if (!x.ok() || !s.ok()) {
            *why = x.error() + s.error();
            return false;
        }
        s.write("imgui.ini", iniText(layout));
        s.write("script.autosave.txt", autosave);
        p.reset(new Program(x, s, {"-editor"}));
        e.reset(new EditorScreen(x, *p, layout));
        if (e->start(kStartBound)) return true;
        *why = e->why();
        return false;
    }

    // Presses and releases on the marker lane at `markerX`, probing at
    // `probeX`: the marker there turns hovered, pressed, then selected.
    bool clickMarker(int markerX, int probeX, std::string* why) {
        const int y = markerProbeY(layout);
        if (!e->press(markerX, y, probeX, y, shade::kButtonHovered, shade::kButtonActive, kFrameBound) ||
            !x.buttonUp() || !e->pointTo(layout.restX, layout.restY) ||
            !e->waitForColour(probeX, y, shade::kMarkerSelected, kFrameBound)) {
            *why = e->why();
            return false;
        }
        return true;
    }

    std::string quit() {
        EXPECT_TRUE(x.focus(e->window()));
        EXPECT_TRUE(x.key("Escape"));
        EXPECT_EQ(p->waitForExit(kExitBound), 0) << p->errors();
        return s.read("script.autosave.txt");
    }
};

// A keyframe at 1e30 s and one whose time is "inf": the editor starts with
// the far one shown at the track's right end, says which line was not
// finite, selects the far keyframe on a click, and its autosave loads again.
TEST(FarTimes, AKeyframeAt1e30AndOneAtInfinity) {
    FarRun run;
    std::string why;
    const std::string autosave = "4\n" + line("0", 0.1f) + line("inf", 0.2f) + line("5", 0.3f) + line("1e30", 0.8f);
    ASSERT_TRUE(run.start(autosave, &why)) << why;
    EXPECT_NE(run.p->errors().find("\"script.autosave.txt\" line 3: a number that is not finite"), std::string::npos)
        << run.p->errors();

    const Rect ruler = trackParts(run.layout).ruler;
    ASSERT_TRUE(run.clickMarker(ruler.right() - 1, ruler.right() - 3, &why)) << "the marker at 1e30 s: " << why;
    EXPECT_NEAR(EditorScreen::valueOf(run.e->picture(), valueSlider(run.layout.keyframeValues, 0)), 0.8f, 0.02f)
        << "the keyframe values window shows the far keyframe";

    const Reloaded back = reload(run.quit());
    ASSERT_EQ(back.count, 4u);
    EXPECT_EQ(back.nonFinite, 0);
    EXPECT_TRUE(back.allFinite);
    EXPECT_EQ(back.keys[1].time, 0.0f) << "inf was read as the default time";
    EXPECT_EQ(back.keys[1].values[0], 0.2f);
    EXPECT_EQ(back.keys[3].time, 1e30f) << "the far time kept";
}

// 100,000 keyframes over 10 s: markers a few hundredths of a pixel apart.
TEST(FarTimes, AHundredThousandKeyframes) {
    FarRun run;
    std::string why;
    const int count = 100000;
    std::string autosave = std::to_string(count) + "\n";
    char time[32];
    for (int k = 0; k < count; ++k) {
        snprintf(time, sizeof time, "%.4f", 10.0 * k / (count - 1));
        autosave += line(time, (float)(k % 100) / 100.0f);
    }
    ASSERT_TRUE(run.start(autosave, &why)) << why;
    const int x = trackX(run.layout, 6.0, 10.0);
    ASSERT_TRUE(run.clickMarker(x, markerProbeX(x), &why)) << "a marker at 6 s: " << why;

    const Reloaded back = reload(run.quit());
    ASSERT_EQ(back.count, (size_t)count);
    EXPECT_TRUE(back.allFinite);
    EXPECT_EQ(back.keys.back().time, 10.0f);
}

}  // namespace
