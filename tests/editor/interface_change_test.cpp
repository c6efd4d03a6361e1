// Whether the interface's picture can have changed: frames built alike give
// draw data that compare equal, and each thing that moves a pixel (a word, a
// colour, a position, a clip rectangle, a texture) makes them differ. In an
// interface context without a window.
#include <gtest/gtest.h>
#include <imgui.h>

#include "editor/interface_change.h"
#include "offscreen_interface.h"

namespace {

struct Look {
    const char* text = "reused  23 ms";
    ImU32 colour = IM_COL32(255, 210, 90, 255);
    float x = 40.0f;
    float clipRight = 300.0f;
    ImTextureID texture = (ImTextureID)(intptr_t)7;
};

// One frame with a text, a filled rectangle, an image and a clipped line.
const ImDrawData& changeFrame(const Look& look) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(640, 480);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("Window");
    ImGui::TextUnformatted(look.text);
    ImGui::Image(look.texture, ImVec2(64, 36));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(look.x, 200), ImVec2(look.x + 30, 220), look.colour);
    draw->PushClipRect(ImVec2(0, 0), ImVec2(look.clipRight, 300));
    draw->AddLine(ImVec2(10, 250), ImVec2(390, 250), IM_COL32_WHITE);
    draw->PopClipRect();
    ImGui::End();
    ImGui::Render();
    return *ImGui::GetDrawData();
}

class InterfaceChange : public ::testing::Test {
protected:
    void SetUp() override {
        createOffscreenInterface();
    }
    void TearDown() override { ImGui::DestroyContext(); }
};

TEST_F(InterfaceChange, EqualFramesMatchAndEachChangeIsSeen) {
    DrawDataCopy last;
    changeFrame(Look());  // a window's first frame only measures it
    EXPECT_TRUE(drawDataChanged(changeFrame(Look()), &last)) << "the first frame compared";
    EXPECT_FALSE(drawDataChanged(changeFrame(Look()), &last)) << "the same frame again";
    EXPECT_FALSE(drawDataChanged(changeFrame(Look()), &last)) << "and again";

    Look word, shorter, colour, moved, clipped, texture;
    word.text = "reused  24 ms";
    shorter.text = "reused  9 ms";
    colour.colour = IM_COL32(255, 210, 91, 255);
    moved.x = 41.0f;
    clipped.clipRight = 299.0f;
    texture.texture = (ImTextureID)(intptr_t)8;
    const struct {
        const char* change;
        Look look;
    } changes[] = {{"one letter", word}, {"a shorter text", shorter}, {"a colour", colour},
                   {"a position", moved}, {"a clip rectangle", clipped}, {"a texture", texture}};
    for (const auto& c : changes) {
        EXPECT_TRUE(drawDataChanged(changeFrame(c.look), &last)) << c.change;
        EXPECT_FALSE(drawDataChanged(changeFrame(c.look), &last)) << c.change << ", drawn again";
        EXPECT_TRUE(drawDataChanged(changeFrame(Look()), &last)) << c.change << " undone";
    }
}

}  // namespace
