// Leaving out the backgrounds under the preview's image and a kept picture
// changes no pixel of the painted interface: each layout is painted with and
// without it and read back whole. The image has texels of every alpha, so a
// blend where there was none, a piece of background missing beside the
// picture or drawn over it all show.
#include <vector>

#include "editor/covered_background.h"
#include "editor/kept_drawing.h"
#include "editor/preview_image.h"
#include "interface_gl.h"

namespace {

const int kImageWidth = 320, kImageHeight = 180;

struct Layout {
    const char* rule;
    ImVec2 previewAt, previewSize;  // the preview window's
    ImVec2 imageSize;               // the image's on screen
    ImVec2 bodyAt;                  // the window with a kept picture, in front
};

GLuint makeImage() {
    std::vector<unsigned char> texels((size_t)kImageWidth * kImageHeight * 4);
    unsigned state = 12345;
    for (unsigned char& t : texels) {
        state = state * 1103515245u + 12345u;
        t = (unsigned char)(state >> 16);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kImageWidth, kImageHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

// A stand-in for the Track Window's body: an opaque background and lines over it.
void paintBody(ImDrawList* into, ImVec2 min, ImVec2 max) {
    into->AddRectFilled(min, max, IM_COL32(30, 32, 40, 255));
    for (float x = min.x + 5; x < max.x; x += 37)
        into->AddLine(ImVec2(x, min.y), ImVec2(x + 20, max.y), IM_COL32(220, 120, 40, 200), 1.5f);
}

int commandCount() {
    int n = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i) n += data->CmdLists[i]->CmdBuffer.Size;
    return n;
}

// The interface painted and read back (RGB); `split` tells whether a background was left out.
std::vector<unsigned char> frame(const Layout& layout, GLuint image, KeptDrawing* kept, bool leaveOut,
                                 bool* split = nullptr) {
    beginInterfaceFrame();
    ImGui::SetNextWindowPos(layout.previewAt);
    ImGui::SetNextWindowSize(layout.previewSize);
    ImGui::Begin("Preview");
    drawPreviewImage(image, kImageWidth, kImageHeight, layout.imageSize);
    ImGui::End();
    ImGui::SetNextWindowPos(layout.bodyAt);
    ImGui::SetNextWindowSize(ImVec2(420, 200));
    ImGui::Begin("Body");
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 min(at.x, at.y + 10), max(at.x + 380, at.y + 150);
    drawKept(kept, ImGui::GetWindowDrawList(), min, max, [&](ImDrawList* into) { paintBody(into, min, max); });
    ImGui::End();
    ImGui::Render();
    const int before = commandCount();
    if (leaveOut) leaveOutCoveredBackgrounds();
    if (split != nullptr) *split = commandCount() > before;
    return paintInterfaceAndReadBack();
}

size_t differingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

class CoveredBackgroundGl : public InterfaceGl {};

TEST_F(CoveredBackgroundGl, PaintsTheSamePixels) {
    const Layout layouts[] = {
        {"apart, the image at its own size", {20, 30}, {340, 220}, {320, 180}, {500, 40}},
        {"the image scaled off whole pixels", {20, 30}, {340, 220}, {250.5f, 140.3f}, {500, 40}},
        {"the kept picture's window over the image", {20, 30}, {340, 220}, {320, 180}, {200, 120}},
        {"the preview partly off the display", {-60, -10}, {340, 220}, {320, 180}, {500, 40}},
    };
    const GLuint image = makeImage();
    KeptDrawing kept;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.rule);
        // A window's first frames differ from the next (it appears, its grip settles).
        for (int i = 0; i < 3; ++i) frame(layout, image, &kept, false);
        const std::vector<unsigned char> whole = frame(layout, image, &kept, false);
        bool split = false;
        const std::vector<unsigned char> leftOut = frame(layout, image, &kept, true, &split);
        EXPECT_TRUE(split) << "backgrounds were left out";
        EXPECT_EQ(differingBytes(whole, leftOut), 0u);
    }
    glDeleteTextures(1, &image);
}

}  // namespace
