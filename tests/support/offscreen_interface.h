// An interface context for tests without a window: no settings file, the
// default font's atlas built (the renderer's part, done here by hand), fed
// with made-up pointer input one frame at a time by the test.
#pragma once
#include <imgui.h>

inline void createOffscreenInterface() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// The input of the next frame: a display of `size`, the pointer, the left button.
inline void feedOffscreenInput(ImVec2 size, ImVec2 pointer, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = size;
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = pointer;
    io.MouseDown[0] = down;
}
