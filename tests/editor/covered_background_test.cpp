// A window's background split around the opaque picture drawn over it: the
// pieces and the picture's whole pixels together cover the first command's
// clip rectangle exactly once, the rest of the command and the later ones
// follow unchanged, and a list that cannot be split is left alone. In an
// interface context without a window.
#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

#include "editor/covered_background.h"
#include "offscreen_interface.h"

namespace {

const ImVec4 kClip(10, 20, 410, 320);
const ImTextureID kFont = (ImTextureID)(intptr_t)3, kPicture = (ImTextureID)(intptr_t)9;

// As a window's list starts: its background (two triangles), its border, then
// the picture in a command of its own.
struct WindowList {
    ImDrawList list;
    explicit WindowList(ImVec4 clip) : list(ImGui::GetDrawListSharedData()) {
        list._ResetForNewFrame();
        list.PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.z, clip.w));
        list.PushTextureID(kFont);
        list.AddRectFilled(ImVec2(clip.x, clip.y + 19), ImVec2(clip.z, clip.w), IM_COL32(15, 15, 15, 240));
        list.AddRect(ImVec2(clip.x, clip.y), ImVec2(clip.z, clip.w), IM_COL32(110, 110, 128, 128));
        list.AddImage(kPicture, ImVec2(100, 100), ImVec2(300, 250));
        list.PopTextureID();
        list.PopClipRect();
    }
};

bool inside(const ImVec4& r, int x, int y) { return x >= r.x && x < r.z && y >= r.y && y < r.w; }

class CoveredBackground : public ::testing::Test {
protected:
    void SetUp() override { createOffscreenInterface(); }
    void TearDown() override { ImGui::DestroyContext(); }
};

TEST_F(CoveredBackground, PiecesAndPictureCoverTheClipOnce) {
    const struct {
        const char* rule;
        ImVec2 min, max;
        ImVec4 leftOut;  // the pixels no piece draws
        int pieces;
    } cases[] = {
        {"inside: four pieces around it", {100, 100}, {300, 250}, {100, 100, 300, 250}, 4},
        {"the clip's whole width: above and below", {10, 100}, {410, 250}, {10, 100, 410, 250}, 2},
        {"off whole pixels: only pixels it wholly covers", {100.5f, 100.25f}, {299.5f, 250.75f}, {101, 101, 299, 250},
         4},
        {"over all the clip: nothing is left", {0, 0}, {500, 400}, {10, 20, 410, 320}, 0},
        {"across the clip's corner", {300, 250}, {600, 600}, {300, 250, 410, 320}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        WindowList window(kClip);
        const ImDrawCmd first = window.list.CmdBuffer[0];
        const std::vector<ImDrawCmd> later(window.list.CmdBuffer.begin() + 1, window.list.CmdBuffer.end());
        ASSERT_TRUE(splitBackgroundAround(&window.list, c.min, c.max));
        const ImVector<ImDrawCmd>& commands = window.list.CmdBuffer;
        ASSERT_EQ(commands.Size, c.pieces + 1 + (int)later.size());
        for (int i = 0; i < c.pieces; ++i) {
            EXPECT_EQ(commands[i].IdxOffset, 0u) << "piece " << i;
            EXPECT_EQ(commands[i].ElemCount, 6u) << "piece " << i;
            EXPECT_EQ(commands[i].TextureId, kFont) << "piece " << i;
        }
        int wrong = 0;
        for (int y = 0; y < 340; ++y)
            for (int x = 0; x < 430; ++x) {
                int times = 0;
                for (int i = 0; i < c.pieces; ++i) times += inside(commands[i].ClipRect, x, y);
                const int expected = inside(kClip, x, y) && !inside(c.leftOut, x, y) ? 1 : 0;
                wrong += times != expected;
            }
        EXPECT_EQ(wrong, 0) << "pixels drawn other than once outside the picture and never under it";
        const ImDrawCmd& rest = commands[c.pieces];
        EXPECT_EQ(rest.IdxOffset, first.IdxOffset + 6);
        EXPECT_EQ(rest.ElemCount, first.ElemCount - 6);
        EXPECT_EQ(rest.ClipRect.x, kClip.x);
        EXPECT_EQ(rest.ClipRect.w, kClip.w);
        for (size_t i = 0; i < later.size(); ++i) {
            EXPECT_EQ(commands[c.pieces + 1 + (int)i].IdxOffset, later[i].IdxOffset);
            EXPECT_EQ(commands[c.pieces + 1 + (int)i].TextureId, later[i].TextureId);
        }
    }
}

TEST_F(CoveredBackground, ListsThatCannotBeSplitAreLeftAlone) {
    {
        SCOPED_TRACE("a picture outside the clip");
        WindowList window(kClip);
        const int before = window.list.CmdBuffer.Size;
        EXPECT_FALSE(splitBackgroundAround(&window.list, ImVec2(500, 500), ImVec2(600, 600)));
        EXPECT_EQ(window.list.CmdBuffer.Size, before);
    }
    {
        SCOPED_TRACE("a clip off whole pixels, which the scissor would round");
        WindowList window(ImVec4(10.5f, 20, 410, 320));
        const int before = window.list.CmdBuffer.Size;
        EXPECT_FALSE(splitBackgroundAround(&window.list, ImVec2(100, 100), ImVec2(300, 250)));
        EXPECT_EQ(window.list.CmdBuffer.Size, before);
    }
    {
        SCOPED_TRACE("a list that starts with a callback");
        ImDrawList list(ImGui::GetDrawListSharedData());
        list._ResetForNewFrame();
        list.AddCallback([](const ImDrawList*, const ImDrawCmd*) {}, nullptr);
        list.AddRectFilled(ImVec2(10, 10), ImVec2(200, 200), IM_COL32_WHITE);
        const int before = list.CmdBuffer.Size;
        EXPECT_FALSE(splitBackgroundAround(&list, ImVec2(50, 50), ImVec2(100, 100)));
        EXPECT_EQ(list.CmdBuffer.Size, before);
    }
}

}  // namespace
