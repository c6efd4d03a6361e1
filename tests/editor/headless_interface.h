// An interface context without a window for the editor's tests: no settings
// file, the font atlas built (a frame needs it). Made in a test's SetUp,
// destroyed in its TearDown; main thread.
#pragma once
#include <imgui.h>

inline void createHeadlessInterface() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}
