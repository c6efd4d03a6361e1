// The Track Window in an interface context of its own, no window: what it
// draws for far times and many keyframes, read from its draw list.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "playback/playback_clock.h"
#include "editor/track_state.h"
#include "editor/track_window.h"
#include "offscreen_interface.h"
#include "timeline/keyframe_history.h"
#include "timeline/keyframe_selection.h"
#include "timeline/timeline.h"

namespace {

// The renderer binding indexes each draw list's vertices in 16 bits.
const int kVertexLimit = 65536;
const float kWindowHeight = 420;
const ImU32 kRulerText = IM_COL32(150, 155, 165, 255);

struct Drawn {
    int vertices = 0;
    std::vector<ImRect> glyphs;  // the ruler's label glyphs, left to right
};

// One interface frame with the Track Window placed at (0, 0), `width` wide.
Drawn trackFrame(float width, ImVec2 pointer = ImVec2(-1, -1), bool down = false) {
    feedOffscreenInput(ImVec2(width, kWindowHeight), pointer, down);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, kWindowHeight));
    drawTrackWindow();
    ImGui::Render();
    Drawn drawn;
    ImGuiWindow* window = ImGui::FindWindowByName("Track Window");
    const ImDrawList* list = window->DrawList;
    drawn.vertices = list->VtxBuffer.Size;
    // The ruler's labels: textured quads in the ruler's own text colour
    // (its ticks share the colour but use the white pixel).
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    for (int i = 0; i + 3 < list->VtxBuffer.Size; ++i) {
        const ImDrawVert& v = list->VtxBuffer[i];
        if ((v.uv.x == white.x && v.uv.y == white.y) || v.col != kRulerText) continue;
        const ImDrawVert& far = list->VtxBuffer[i + 2];
        ImRect glyph(v.pos, far.pos);
        if (glyph.Max.y - glyph.Min.y > 14 || glyph.Min.x > glyph.Max.x) continue;  // not a glyph quad
        drawn.glyphs.push_back(glyph);
        i += 3;
    }
    return drawn;
}

class TrackWindow : public ::testing::Test {
protected:
    void SetUp() override {
        createOffscreenInterface();
        playbackClock.editorMode = true;
        playbackClock.playing = 0.0f;
        playbackClock.currentTime = 1.0;
        resetKeyframeHistory();
        track = TrackState();
    }
    void TearDown() override { ImGui::DestroyContext(); }
};

std::vector<Keyframe> keysAt(const std::vector<double>& times) {
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < times.size(); ++i) {
        Keyframe k;
        k.time = (float)times[i];
        for (int j = 0; j < 18; ++j) k.values[j] = (float)((i * 7 + j * 3) % 11) / 10.0f;
        keys.push_back(k);
    }
    return keys;
}

std::vector<double> spread(int count, double last) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(last * i / std::max(count - 1, 1));
    return times;
}

struct VertexCase {
    const char* rule;
    double music;
    std::vector<double> times;
    float width;
    bool tempo;
    bool allSelected;
    double zoomStart;  // a narrow view starting here, or a negative number for the whole span
};

// Labels of the ruler, glyph by glyph from left to right, never overlap.
void expectNoOverlap(const Drawn& drawn, const std::string& rule) {
    std::vector<ImRect> glyphs = drawn.glyphs;
    std::sort(glyphs.begin(), glyphs.end(), [](const ImRect& a, const ImRect& b) { return a.Min.x < b.Min.x; });
    for (size_t i = 1; i < glyphs.size(); ++i) {
        if (glyphs[i].Min.y < glyphs[i - 1].Max.y && glyphs[i - 1].Min.y < glyphs[i].Max.y) {
            ASSERT_GE(glyphs[i].Min.x, glyphs[i - 1].Max.x - 0.5f) << rule << ": glyphs at " << glyphs[i - 1].Min.x
                                                                 << " and " << glyphs[i].Min.x << " overlap";
        }
    }
}

TEST_F(TrackWindow, BoundedVerticesForAnySpanZoomAndKeyframeCount) {
    const VertexCase cases[] = {
        {"a keyframe at 1e30 s", 180, {0, 10, 1e30}, 1920, true, false, -1},
        {"a keyframe at 1e30 s, no tempo", 180, {0, 10, 1e30}, 1920, false, false, -1},
        {"1e30 s zoomed in near its end", 180, {0, 10, 1e30}, 1920, true, true, 1e30},
        {"1e30 s zoomed in at the start", 180, {0, 10, 1e30}, 1920, false, false, 0},
        {"100000 s", 180, {0, 90, 100000}, 1920, false, false, -1},
        {"one keyframe", 180, {5}, 1920, true, true, -1},
        {"zero length", 0, {0, 0}, 1920, true, false, -1},
        {"no keyframe", 180, {}, 1920, true, false, -1},
        {"100,000 keyframes, all selected", 180, spread(100000, 180), 1920, true, true, -1},
        {"100,000 keyframes over 1e30 s", 180, spread(100000, 1e30), 1920, false, false, -1},
        {"100,000 keyframes on a narrow window", 180, spread(100000, 180), 640, true, false, -1},
        {"100,000 keyframes on a 4K screen", 180, spread(100000, 180), 3840, true, true, -1},
        {"100,000 keyframes on an 8K screen", 180, spread(100000, 180), 7680, false, true, -1},
        {"10,000 keyframes zoomed in", 180, spread(10000, 180), 1920, true, false, 60},
    };
    for (const VertexCase& c : cases) {
        playbackClock.musicLength = c.music;
        timeLine.keyframes = keysAt(c.times);
        currentKeyframe = 0;
        track = TrackState();
        if (c.tempo) track.tempo.bpm = 120;
        if (c.allSelected) {
            trackFrame(c.width);
            selectAllKeyframes(&track.selection, timeLine.keyframes.size());
        }
        if (c.zoomStart >= 0) track.view = TrackView{c.zoomStart, 0.001};
        trackFrame(c.width);
        const Drawn drawn = trackFrame(c.width);
        EXPECT_LT(drawn.vertices, kVertexLimit) << c.rule;
        EXPECT_GT(drawn.glyphs.size(), 0u) << c.rule << ": the ruler has labels";
        expectNoOverlap(drawn, c.rule);
    }
}

}  // namespace
