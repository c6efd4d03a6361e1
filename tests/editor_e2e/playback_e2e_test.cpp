// Playing in the editor, end to end: with quality Auto the preview shows
// drafts while the music plays, many more frames than with Full over the same
// 10 s of music; paused, a switch from Draft to Full shows the full frame, the
// same picture byte for byte as a fresh renderFrame drawn by another process
// (preview_frame); the choice is kept in "imgui.ini". One editor session on
// the layout of a first run, so the Track Window spans the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"

namespace {

using e2e::Image;
using e2e::now;
using namespace editor_e2e;

const double kCountSeconds = 10.0;
const Colour kCheckMark = {66, 150, 250};

// The choices "Auto", "Full", "Draft" at the right end of the Track Window's
// status line (its second row), in Dear ImGui's default metrics: each a 19-pixel circle, 4 pixels,
// its label at 7 pixels a letter; 8 pixels between them. Found where Auto's
// circle shows it chosen and the others not.
struct QualityChoices {
    int autoX = 0, fullX = 0, draftX = 0, y = 0;  // the circles' centres
};

int choiceWidth(const char* label) { return 19 + 4 + 7 * (int)std::strlen(label); }

bool findQualityChoices(const Image& image, const Layout& layout, QualityChoices* found) {
    const int right = layout.track.right() - 8;
    const int draftLeft = right - choiceWidth("Draft");
    const int fullLeft = draftLeft - 8 - choiceWidth("Full");
    const int autoLeft = fullLeft - 8 - choiceWidth("Auto");
    const int y = layout.track.y + 19 + 8 + 23 + 9;
    *found = {autoLeft + 9, fullLeft + 9, draftLeft + 9, y};
    return near(image.at(found->autoX, y), kCheckMark) && near(image.at(found->fullX, y), shade::kFrame) &&
           near(image.at(found->draftX, y), shade::kFrame);
}

// Clicks the choice at column x and waits until its circle shows it chosen.
bool choose(const e2e::XServer& x, EditorScreen& e, int cx, int cy) {
    if (!e.pointTo(cx, cy) || !e.waitForColour(cx, cy, shade::kFrameHovered, kFrameBound)) return false;
    if (!x.buttonDown() || !x.buttonUp()) return false;
    if (!e.waitForColour(cx, cy, kCheckMark, kFrameBound)) return false;
    return e.pointTo(e.layout().restX, e.layout().restY);
}

// How many times the preview's picture changes in `seconds` (away from the
// corner where the draft mark sits), looking as often as the screen can be read.
int previewChanges(EditorScreen& e, const Rect& preview, double seconds) {
    const Rect probe{preview.x + 100, preview.y + 60, preview.w - 200, preview.h - 120};
    std::vector<uint8_t> shown = regionBytes(e.picture(), probe);
    int changes = 0;
    const double start = now();
    while (now() - start < seconds) {
        std::vector<uint8_t> next = regionBytes(e.picture(), probe);
        if (next.empty()) return -1;
        if (next != shown) ++changes;
        shown.swap(next);
    }
    return changes;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PlaybackQuality, AutoPlaysFiveTimesTheFramesOfFullAndFullPausedIsAFreshFrame) {
    EditorRun run(12.0);
    run.layout = firstRunLayout();
    // Every keyframe its own values, so the cloud changes as the music plays;
    // the player's script too, for the fresh frame drawn beside.
    const std::string script = scriptOf({{0.0f, 0.3f}, {4.0f, 0.7f}, {8.0f, 0.4f}, {12.0f, 0.6f}});
    ASSERT_TRUE(run.s.ok()) << run.s.error();
    run.s.write("script.txt", script);
    ASSERT_TRUE(run.x.ok()) << run.x.error();
    const std::string reference = run.s.path("fresh.rgb");
    ASSERT_EQ(e2e::runCommand({PREVIEW_FRAME, run.s.dir(), reference, "0"}, nullptr, 600,
                              {"DISPLAY=" + run.x.display(), "SDL_AUDIODRIVER=dummy"}),
              0)
        << "the fresh frame at 0 s";
    const std::vector<uint8_t> fresh = readFile(reference);
    ASSERT_EQ(fresh.size(), (size_t)1200 * 675 * 3);

    std::string why;
    ASSERT_TRUE(run.start(script, &why)) << why;
    EditorScreen& e = *run.e;
    const Rect preview = previewImage(run.layout.preview);
    ASSERT_EQ(preview.w, 1200);
    ASSERT_EQ(preview.h, 675);
    QualityChoices q;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return findQualityChoices(i, run.layout, &q); }, kFrameBound))
        << "Auto chosen at the right end of the Track Window's top row";
    // B jumps to the selected keyframe, the first, at 0 s: one key, however slow the frames.
    auto toStart = [&] { return run.x.focus(e.window()) && run.x.key("b"); };

    // Auto: 10 s of music from the start.
    ASSERT_TRUE(toStart());
    const int autoFrames = previewChanges(e, preview, kCountSeconds);
    // Full: the same 10 s.
    ASSERT_TRUE(choose(run.x, e, q.fullX, q.y)) << e.why();
    ASSERT_TRUE(toStart());
    const int fullFrames = previewChanges(e, preview, kCountSeconds);
    std::printf("frames shown in %.0f s of music: Auto %d, Full %d\n", kCountSeconds, autoFrames, fullFrames);
    EXPECT_GE(fullFrames, 1) << "the preview never changed while playing in Full";
    EXPECT_GE(autoFrames, 5 * fullFrames) << "Auto showed fewer than five times the frames of Full";

    // Paused at 0 s: Draft shows a draft with its mark, then Full the full frame.
    ASSERT_TRUE(run.x.focus(e.window()));
    ASSERT_TRUE(run.x.key("space"));
    ASSERT_TRUE(toStart());
    ASSERT_TRUE(choose(run.x, e, q.draftX, q.y)) << e.why();
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return draftMarkShown(i, preview); }, kFrameBound))
        << "no draft mark in Draft while paused";
    ASSERT_TRUE(choose(run.x, e, q.fullX, q.y)) << e.why();
    Image shown;
    const bool same = e.waitForPicture([&](const Image& i) { return regionBytes(i, preview) == fresh; }, kFrameBound, &shown);
    if (!same) {
        const std::vector<uint8_t> seen = regionBytes(shown, preview);
        size_t differing = 0;
        int largest = 0;
        for (size_t i = 0; i < seen.size() && i < fresh.size(); ++i) {
            differing += seen[i] != fresh[i];
            largest = std::max(largest, std::abs(seen[i] - fresh[i]));
        }
        ADD_FAILURE() << "Full while paused differs from a fresh frame in " << differing << " bytes, by up to "
                      << largest << (draftMarkShown(shown, preview) ? " (the draft mark still shows)" : "");
    }

    ASSERT_TRUE(run.x.focus(e.window()));
    ASSERT_TRUE(run.x.key("Escape"));
    EXPECT_EQ(run.p->waitForExit(kExitBound), 0) << run.p->errors();
    EXPECT_NE(run.s.read("imgui.ini").find("[Editor][Preview]\nQuality=Full\n"), std::string::npos)
        << "the choice is not kept in imgui.ini:\n"
        << run.s.read("imgui.ini");
}

}  // namespace
