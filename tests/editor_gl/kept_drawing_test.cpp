// A kept picture shows the pixels its commands make when drawn straight to
// the window, and is painted again exactly when they change. Mesa's software
// renderer rounds the blend of an anti-aliased edge into the picture's RGBA
// framebuffer and into the window's (no alpha) by up to one step of 255
// apart, so a channel may differ by one, never more: an offset, a part
// missing, a texel shown off its pixel or a second blend all show as far
// larger differences. The commands
// are the Track Window's own body parts (background, grid, keyframe lines, 18
// anti-aliased curves, the selected keyframe's dots), over a rectangle placed
// on whole pixels inside a window; the whole client area is read back.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "editor/curve_handles.h"
#include "editor/kept_drawing.h"
#include "editor/track_paint.h"
#include "editor/track_state.h"
#include "editor/track_view.h"
#include "platform/window.h"
#include "timeline/timeline.h"

namespace {

// The interface covers the window's client area, as in the program.
ImVec2 display() {
    const ClientRect rect = mainWindowClientRect();
    return ImVec2((float)(rect.right - rect.left), (float)(rect.bottom - rect.top));
}

const int kRoundingSteps = 1;

std::vector<unsigned char> frame(const std::function<void(ImDrawList*)>& draw);

class KeptDrawingGl : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        ASSERT_TRUE(ImGui_ImplOpenGL2_Init());
        // A window's first frames differ from the next (it appears, its grip settles).
        for (int i = 0; i < 3; ++i) frame([](ImDrawList*) {});
    }
    void TearDown() override {
        ImGui_ImplOpenGL2_Shutdown();
        ImGui::DestroyContext();
    }
};

// Keyframes whose values swing at `phase`, the second one selected.
void keyframes(float phase) {
    timeLine.keyframes.clear();
    for (int k = 0; k < 40; ++k) {
        Keyframe key;
        key.time = 4.5f * (float)k;
        for (int j = 0; j < 18; ++j) key.values[j] = 0.5f + 0.45f * std::sin(phase + 0.7f * (float)k + 1.3f * (float)j);
        timeLine.keyframes.push_back(key);
    }
    currentKeyframe = 1;
}

// The body's parts as the Track Window paints them.
void paintBody(ImDrawList* into, const TrackArea& body, const TrackView& view, const Tempo& tempo) {
    bool visible[18];
    for (bool& v : visible) v = true;
    KeyframeStrip strip;
    findKeyframeColumns(view, body.width(), std::vector<unsigned char>(timeLine.keyframes.size(), 0), &strip);
    paintBodyBackground(into, body);
    into->PushClipRect(body.min, body.max, true);
    paintGrid(into, body, view, tempo);
    paintKeyframeLines(into, body, strip);
    paintCurves(into, body, view, visible);
    paintSelectedValues(into, body, view, visible);
    into->PopClipRect();
}

// One interface frame: a window with `draw` in it, painted over a cleared
// client area, read back (RGB, bottom row first).
std::vector<unsigned char> frame(const std::function<void(ImDrawList*)>& draw) {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 size = display();
    io.DisplaySize = size;
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(20, 30));
    ImGui::SetNextWindowSize(ImVec2(1100, 520));
    ImGui::Begin("Body");
    draw(ImGui::GetWindowDrawList());
    ImGui::End();
    ImGui::Render();
    glViewport(0, 0, (int)size.x, (int)size.y);
    glClearColor(0.45f, 0.55f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    std::vector<unsigned char> pixels((size_t)size.x * (size_t)size.y * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, (int)size.x, (int)size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The largest difference of one channel between two pictures.
int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

}  // namespace

TEST_F(KeptDrawingGl, ShowsTheDirectPixelsAndIsPaintedAgainOnlyWhenItsCommandsChange) {
    const TrackArea body{ImVec2(40, 90), ImVec2(1000, 470)};
    Tempo tempo;
    tempo.bpm = 123;
    tempo.beatsPerBar = 4;
    const TrackView whole = fitView(TrackView{0, 0}, 180.0, body.width());
    const TrackView zoomed{31.7, 0.0173};
    KeptDrawing kept;
    takeKeptDrawingRepainted();

    struct Step {
        const char* rule;
        float phase;
        TrackView view;
        bool repainted;
    };
    const Step steps[] = {
        {"the first frame paints the picture", 0.0f, whole, true},
        {"the same commands show the kept picture", 0.0f, whole, false},
        {"and again", 0.0f, whole, false},
        {"moved values paint it again", 0.4f, whole, true},
        {"another view paints it again", 0.4f, zoomed, true},
        {"which is then kept", 0.4f, zoomed, false},
    };
    for (const Step& step : steps) {
        keyframes(step.phase);
        const auto paint = [&](ImDrawList* into) { paintBody(into, body, step.view, tempo); };
        const std::vector<unsigned char> direct = frame(paint);
        const std::vector<unsigned char> shown =
            frame([&](ImDrawList* window) { drawKept(&kept, window, body.min, body.max, paint); });
        EXPECT_EQ(takeKeptDrawingRepainted(), step.repainted) << step.rule;
        EXPECT_LE(largestDifference(direct, shown), kRoundingSteps) << step.rule;
    }
}

// A rectangle off whole pixels cannot be shown texel for pixel: the commands
// go straight into the window, nothing is kept.
TEST_F(KeptDrawingGl, ARectangleOffWholePixelsIsDrawnStraight) {
    keyframes(0.0f);
    const TrackArea body{ImVec2(40.5f, 90), ImVec2(1000, 470.25f)};
    const TrackView view = fitView(TrackView{0, 0}, 180.0, body.width());
    const auto paint = [&](ImDrawList* into) { paintBody(into, body, view, Tempo()); };
    KeptDrawing kept;
    takeKeptDrawingRepainted();
    const std::vector<unsigned char> direct = frame(paint);
    const std::vector<unsigned char> shown =
        frame([&](ImDrawList* window) { drawKept(&kept, window, body.min, body.max, paint); });
    EXPECT_FALSE(takeKeptDrawingRepainted());
    EXPECT_EQ(kept.state, nullptr);
    EXPECT_EQ(largestDifference(direct, shown), 0) << "the same commands into the same window";
}

// A second list painted over the first (the handles over the body): the same
// pixels as both drawn straight one after the other, and a change in the
// second list alone paints the picture again.
TEST_F(KeptDrawingGl, ASecondListPaintsOverTheFirstAndCountsInTheComparison) {
    const TrackArea body{ImVec2(40, 90), ImVec2(1000, 470)};
    keyframes(0.0f);
    track = TrackState();
    track.view = fitView(TrackView{0, 0}, 180.0, body.width());
    const auto paint = [&](ImDrawList* into) { paintBody(into, body, track.view, Tempo()); };
    const auto over = [&](ImDrawList* into) { paintCurveHandles(into, body); };
    KeptDrawing kept;
    takeKeptDrawingRepainted();
    struct Step {
        const char* rule;
        int selected;  // a keyframe whose handles show selected, or -1
        bool repainted;
    };
    const Step steps[] = {
        {"the first frame paints the picture", -1, true},
        {"the same commands show the kept picture", -1, false},
        {"a keyframe selected: only its handles change", 5, true},
        {"which is then kept", 5, false},
    };
    for (const Step& step : steps) {
        track.selection.flags.assign(timeLine.keyframes.size(), 0);
        if (step.selected >= 0) track.selection.flags[step.selected] = 1;
        const std::vector<unsigned char> direct = frame([&](ImDrawList* window) {
            paint(window);
            over(window);
        });
        const std::vector<unsigned char> shown =
            frame([&](ImDrawList* window) { drawKept(&kept, window, body.min, body.max, paint, over); });
        EXPECT_EQ(takeKeptDrawingRepainted(), step.repainted) << step.rule;
        EXPECT_LE(largestDifference(direct, shown), kRoundingSteps) << step.rule;
    }
}
