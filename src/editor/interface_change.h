// Whether the interface's picture can have changed since it was last painted.
//
// Dear ImGui rebuilds its draw data every frame from the program's state, so
// two frames whose draw data match byte for byte (display, vertices, indices,
// and each command's clip rectangle, texture and range) paint the same
// pixels, unless a texture they show changed underneath (the preview: the
// caller knows that). drawDataChanged compares the frame's data with the
// copy kept from the last call and keeps the new one when they differ; the
// first call always differs. Main thread, after ImGui::Render.
#pragma once
#include <imgui.h>

#include <vector>

struct DrawDataCopy {
    std::vector<unsigned char> bytes;
    bool valid = false;
};

bool drawDataChanged(const ImDrawData& data, DrawDataCopy* last);
