// The interface painted with a real Mesa context, for the GL tests: an
// interface context with the GL backend per test, frames built over the
// main window's client area, painted over it cleared (as the editor does)
// and read back whole (RGB, bottom row first).
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl2.h>

#include <vector>

#include "platform/window.h"

// The interface covers the window's client area, as in the program.
inline ImVec2 interfaceDisplay() {
    const ClientRect rect = mainWindowClientRect();
    return ImVec2((float)(rect.right - rect.left), (float)(rect.bottom - rect.top));
}

inline void beginInterfaceFrame() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = interfaceDisplay();
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
}

// After ImGui::Render: the client area cleared to the editor's colour, the draw data painted, read back.
inline std::vector<unsigned char> paintInterfaceAndReadBack() {
    const ImVec2 size = interfaceDisplay();
    glViewport(0, 0, (int)size.x, (int)size.y);
    glClearColor(0.45f, 0.55f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    std::vector<unsigned char> pixels((size_t)size.x * (size_t)size.y * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, (int)size.x, (int)size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class InterfaceGl : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        ASSERT_TRUE(ImGui_ImplOpenGL2_Init());
    }
    void TearDown() override {
        ImGui_ImplOpenGL2_Shutdown();
        ImGui::DestroyContext();
    }
};
