#include "editor/preview_image.h"

#include <cmath>
#include <cstdint>

namespace {

GLuint textureOf(const ImDrawCmd* command) { return (GLuint)(intptr_t)command->UserCallbackData; }

void setFilter(GLuint texture, GLint filter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void blendOff(const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }

void blendOffNearest(const ImDrawList*, const ImDrawCmd* command) {
    glDisable(GL_BLEND);
    setFilter(textureOf(command), GL_NEAREST);
}

// The texture's own filtering again; the interface's state follows by its reset.
void linearAgain(const ImDrawList*, const ImDrawCmd* command) { setFilter(textureOf(command), GL_LINEAR); }

bool whole(float v) { return v == std::floor(v); }

}  // namespace

void drawPreviewImage(GLuint texture, int textureWidth, int textureHeight, ImVec2 size) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool texelForPixel =
        size.x == (float)textureWidth && size.y == (float)textureHeight && whole(at.x) && whole(at.y);
    void* data = (void*)(intptr_t)texture;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddCallback(texelForPixel ? blendOffNearest : blendOff, data);
    ImGui::Image((ImTextureID)(intptr_t)texture, size);
    if (texelForPixel) draw->AddCallback(linearAgain, data);
    draw->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}
