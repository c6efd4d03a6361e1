// "Quality" and the frame readout: the choice read from and written to the
// interface's settings file, a click on a choice taking it, and the readout's
// words for each kind of frame. In an interface context without a window.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "editor/frame_readout.h"
#include "editor/quality_control.h"
#include "offscreen_interface.h"

namespace {

class QualitySetting : public ::testing::Test {
protected:
    void SetUp() override {
        createOffscreenInterface();
        registerQualitySetting();
        ImGui::LoadIniSettingsFromMemory("[Editor][Preview]\nQuality=Auto\n");
    }
    void TearDown() override { ImGui::DestroyContext(); }
};

TEST_F(QualitySetting, ReadFromTheSettingsFileAndWrittenBack) {
    const struct {
        const char* text;
        FrameQuality expected;
    } cases[] = {
        {"[Editor][Preview]\nQuality=Full\n", FrameQuality::Full},
        {"[Editor][Preview]\nQuality=Draft\n", FrameQuality::Draft},
        {"[Editor][Preview]\r\nQuality=Full\r\n", FrameQuality::Full},  // edited on another system
        {"[Editor][Preview]\nQuality=Auto\n", FrameQuality::Auto},
        {"[Editor][Preview]\nQuality=Fast\n", FrameQuality::Auto},   // an unknown word leaves it
        {"[Editor][Preview]\nQuality=Fullest\n", FrameQuality::Auto},
        {"[Editor][Other]\nQuality=Full\n", FrameQuality::Auto},     // not our entry
        {"[Window][Preview Window]\nPos=0,0\n", FrameQuality::Auto},  // none at all
    };
    for (const auto& c : cases) {
        ImGui::LoadIniSettingsFromMemory("[Editor][Preview]\nQuality=Auto\n");
        ImGui::LoadIniSettingsFromMemory(c.text);
        EXPECT_STREQ(qualityName(chosenQuality()), qualityName(c.expected)) << c.text;
        const std::string saved = ImGui::SaveIniSettingsToMemory();
        EXPECT_NE(saved.find(std::string("[Editor][Preview]\nQuality=") + qualityName(c.expected) + "\n"),
                  std::string::npos)
            << saved;
    }
}

// A press and a release on "Draft" take it; the settings are then due to be saved.
TEST_F(QualitySetting, AClickOnAChoiceTakesIt) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1200, 200);
    io.DeltaTime = 1.0f / 60.0f;
    ImVec2 draft;
    for (int frame = 0; frame < 4; ++frame) {
        io.MousePos = frame == 0 ? ImVec2(-1, -1) : draft;
        io.MouseDown[0] = frame == 2;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1200, 100));
        ImGui::Begin("Track");
        ImGui::Button("Undo");
        drawQualityControl();
        draft = ImVec2(ImGui::GetItemRectMin().x + 8, (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
        ImGui::End();
        ImGui::Render();
    }
    EXPECT_EQ(chosenQuality(), FrameQuality::Draft);
    EXPECT_GT(ImGui::GetCurrentContext()->SettingsDirtyTimer, 0.0f) << "the new choice is not due to be saved";
    EXPECT_NE(std::string(ImGui::SaveIniSettingsToMemory()).find("Quality=Draft"), std::string::npos);
}

// The choices take exactly the width they say, wherever the line puts them:
// the Track Window's status line keeps that much room at its right end.
TEST_F(QualitySetting, TakesTheWidthItSays) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1600, 200);
    io.DeltaTime = 1.0f / 60.0f;
    for (float start : {8.0f, 300.0f}) {
        float left = 0, right = 0;
        for (int frame = 0; frame < 2; ++frame) {
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1400, 100));
            ImGui::Begin("Track", nullptr, ImGuiWindowFlags_NoScrollbar);
            ImGui::SetCursorPosX(start);
            left = ImGui::GetCursorScreenPos().x;
            drawQualityControl();
            right = ImGui::GetItemRectMax().x;
            ImGui::End();
            ImGui::Render();
        }
        EXPECT_NEAR(right - left, qualityControlWidth(), 1.0f) << "from " << start;
    }
}

TEST(FrameReadout, WordsForEachKindOfFrame) {
    const struct {
        FrameReport report;
        const char* expected;
    } cases[] = {
        {{FrameDraw::Reuse, 64, 0.0, 0.0}, ""},
        {{FrameDraw::Full, 64, 1.1049, 0.91}, "0.9 fps  1105 ms  full"},
        {{FrameDraw::Draft, 4, 0.102, 9.8}, "9.8 fps  102 ms  draft 1/16"},
        {{FrameDraw::Draft, 3, 0.095, 10.5}, "10.5 fps  95 ms  draft 3/64"},
        {{FrameDraw::Draft, 48, 0.6, 1.7}, "1.7 fps  600 ms  draft 3/4"},
        {{FrameDraw::Reuse, 64, 0.023, 9.8}, "reused  23 ms"},
    };
    for (const auto& c : cases) {
        char text[64];
        formatFrameReadout(c.report, text, sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
    char cut[8];
    formatFrameReadout({FrameDraw::Full, 64, 1.1049, 0.91}, cut, sizeof cut);
    EXPECT_STREQ(cut, "0.9 fps");
}

}  // namespace
