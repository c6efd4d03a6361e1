#include "editor/kept_drawing.h"

#include <GL/gl.h>
#include <imgui/backends/imgui_impl_opengl2.h>

#include <cmath>
#include <cstdint>

#include "editor/interface_change.h"
#include "gpu/framebuffer_calls.h"
#include "gpu/gl_entry_points.h"

struct KeptDrawingState {
    ImGuiContext* context = nullptr;  // the lists belong to this context's shared data
    ImDrawList* lists[2] = {nullptr, nullptr};  // the picture, and what is painted over it
    DrawDataCopy painted;
    GLuint framebuffer = 0, texture = 0;
    int width = 0, height = 0;  // the framebuffer's; 0 while it is not usable
};

namespace {

bool repainted = false;

// The picture's texels exactly: no blending, and no colour to multiply by.
void texelsAsTheyAre(const ImDrawList*, const ImDrawCmd*) {
    glDisable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

bool onWholePixels(ImVec2 p) { return p.x == std::floor(p.x) && p.y == std::floor(p.y); }

// The picture's data as the window's would be: same display, same projection.
ImDrawData pictureData(ImDrawList** lists, int count) {
    const ImGuiIO& io = ImGui::GetIO();
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = count;
    for (int n = 0; n < count; ++n) {
        data.TotalVtxCount += lists[n]->VtxBuffer.Size;
        data.TotalIdxCount += lists[n]->IdxBuffer.Size;
    }
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = io.DisplaySize;
    data.FramebufferScale = io.DisplayFramebufferScale;
    return data;
}

// A list starts each frame as a window's does: the font's texture and the rectangle as clip.
ImDrawList* freshList(KeptDrawingState* state, int n, ImVec2 min, ImVec2 max) {
    if (state->context != ImGui::GetCurrentContext()) {
        // A list of an earlier context points at its freed shared data.
        for (ImDrawList*& list : state->lists) {
            IM_DELETE(list);
            list = nullptr;
        }
        state->context = ImGui::GetCurrentContext();
        state->painted = DrawDataCopy();
    }
    if (state->lists[n] == nullptr) state->lists[n] = IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData());
    ImDrawList* list = state->lists[n];
    list->_ResetForNewFrame();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    list->PushClipRect(min, max);
    return list;
}

// A framebuffer the display's size; false when there can be none.
bool sizeFramebuffer(KeptDrawingState* state, const FramebufferCalls& calls, int width, int height) {
    if (width == state->width && height == state->height) return true;
    if (state->framebuffer == 0) {
        calls.gen(1, &state->framebuffer);
        glGenTextures(1, &state->texture);
    }
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, state->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glPopAttrib();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const bool complete = attachColourTexture(calls, state->framebuffer, state->texture);
    calls.bind(GL_FRAMEBUFFER, (GLuint)bound);
    state->width = complete ? width : 0;
    state->height = complete ? height : 0;
    state->painted = DrawDataCopy();  // a new texture holds nothing yet
    return complete;
}

// Paints the list into the framebuffer, its rectangle cleared first; the
// program, vertex array and framebuffer bound before are bound again after.
void paintPicture(const KeptDrawingState& state, const FramebufferCalls& calls, ImDrawData* data, ImVec2 min,
                  ImVec2 max) {
    GLint program = 0, vertexArray = 0, framebuffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    ep::glUseProgram(0);  // the interface is drawn by the fixed-function pipeline
    ep::glBindVertexArray(0);
    calls.bind(GL_FRAMEBUFFER, state.framebuffer);
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor((GLint)min.x, state.height - (GLint)max.y, (GLsizei)(max.x - min.x), (GLsizei)(max.y - min.y));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    ImGui_ImplOpenGL2_RenderDrawData(data);
    calls.bind(GL_FRAMEBUFFER, (GLuint)framebuffer);
    ep::glBindVertexArray((GLuint)vertexArray);
    ep::glUseProgram((GLuint)program);
}

}  // namespace

void drawKept(KeptDrawing* kept, ImDrawList* window, ImVec2 min, ImVec2 max,
              const std::function<void(ImDrawList*)>& paint) {
    drawKept(kept, window, min, max, paint, nullptr);
}

void drawKept(KeptDrawing* kept, ImDrawList* window, ImVec2 min, ImVec2 max,
              const std::function<void(ImDrawList*)>& paint, const std::function<void(ImDrawList*)>& over) {
    const ImGuiIO& io = ImGui::GetIO();
    const FramebufferCalls* calls = framebufferCalls();
    const int width = (int)io.DisplaySize.x, height = (int)io.DisplaySize.y;
    const bool keepable = calls != nullptr && io.DisplayFramebufferScale.x == 1.0f &&
                          io.DisplayFramebufferScale.y == 1.0f && width > 0 && height > 0 && min.x < max.x &&
                          min.y < max.y && onWholePixels(min) && onWholePixels(max);
    if (!keepable) {
        paint(window);
        if (over) over(window);
        return;
    }
    if (kept->state == nullptr) kept->state = new KeptDrawingState();
    KeptDrawingState* state = kept->state;
    if (!sizeFramebuffer(state, *calls, width, height)) {
        paint(window);
        if (over) over(window);
        return;
    }
    ImDrawList* lists[2] = {freshList(state, 0, min, max), nullptr};
    paint(lists[0]);
    if (over) {
        lists[1] = freshList(state, 1, min, max);
        over(lists[1]);
    }
    ImDrawData data = pictureData(lists, over ? 2 : 1);
    if (drawDataChanged(data, &state->painted)) {
        paintPicture(*state, *calls, &data, min, max);
        repainted = true;
    }
    // Texture rows run from the bottom up; the interface's from the top down.
    const ImVec2 uvMin(min.x / (float)width, 1.0f - min.y / (float)height);
    const ImVec2 uvMax(max.x / (float)width, 1.0f - max.y / (float)height);
    window->AddCallback(texelsAsTheyAre, nullptr);
    window->AddImage((ImTextureID)(intptr_t)state->texture, min, max, uvMin, uvMax);
    window->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

bool takeKeptDrawingRepainted() {
    const bool was = repainted;
    repainted = false;
    return was;
}
