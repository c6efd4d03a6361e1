#include "scene/frame_renderer.h"

#include <cmath>

#include "app/playback_clock.h"
#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "scene/particle_cloud.h"
#include "timeline/interpolate.h"

// Editor mode draws into, and copies, this lower-left area.
enum : int { kEditorFrameWidth = 1200, kEditorFrameHeight = 675 };

// The float steps below are one rounded 32-bit operation a line, in the order
// the frame defines them.

void fillMatrixR(const float values[18], float r[16]) {
    r[0] = kMatrixElementZero;
    r[1] = values[9];
    r[2] = values[10];
    r[3] = values[11];
    for (int k = 4; k < 10; ++k) r[k] = values[k + 8];  // values 12 to 17
    r[10] = values[0];
    r[11] = values[1];
    r[12] = values[2];
    r[13] = values[3] * 0.5f;
    r[14] = values[4] * 0.5f;
    r[15] = values[5] * 0.5f;
}

void overwriteMatrixR(const float values[18], float matrix[16]) {
    matrix[1] = values[6];
    matrix[2] = values[7];
    matrix[3] = values[8];
}

float vignetteLevel(float t) {
    float tenth = t / 10.0f;
    float level = 17.0f - tenth;
    return level > 0.5f ? level : 0.5f;
}

bool creditQuad(double t, double t0, float cx, float cy, CreditQuad* quad) {
    if (!(t > t0 && t < t0 + 5.0)) return false;
    // The factor is the 32-bit constant 3.1415f widened, not the 64-bit 3.1415.
    const double factor = (double)3.1415f;
    double phase = t - t0;
    phase = phase / 5.0;
    phase = phase * factor;
    float s = (float)std::sin(phase);
    // s stays positive inside the open interval, so the root is defined.
    quad->brightness = (float)std::sqrt((double)s);
    float h = s * 0.5f;
    quad->left = cx - h;
    quad->right = h + cx;
    quad->top = cy + 0.2f;
    quad->bottom = cy - 0.2f;
    return true;
}

// A failed lookup leaves the out value as it was: start from 0, which binds nothing.
static GLuint program(const char* name, char* scratch) {
    GLuint object = 0;
    findProgram(name, &object, scratch);
    return object;
}

static GLuint texture(const char* name, char* scratch) {
    GLuint object = 0;
    findTexture(name, &object, scratch);
    return object;
}

// Corners top-left, top-right, bottom-right, bottom-left, each as texture
// coordinate then vertex, at z = 0.5 for a program that passes positions on.
static void overlayQuad(float left, float right, float top, float bottom, float grey) {
    glBegin(GL_QUADS);
    glColor4f(grey, grey, grey, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(left, top, 0.5f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(right, top, 0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(right, bottom, 0.5f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(left, bottom, 0.5f);
    glEnd();
}

static void drawCredit(double t, double t0, float cx, float cy, const char* image, char* scratch) {
    CreditQuad quad;
    if (!creditQuad(t, t0, cx, cy, &quad)) return;
    glBindTexture(GL_TEXTURE_2D, texture(image, scratch));
    overlayQuad(quad.left, quad.right, quad.top, quad.bottom, quad.brightness);
}

void renderFrame(float t) {
    ErrorText scratch;  // lookup messages land here and are never shown
    const double t64 = playbackClock.currentTime;
    const bool editor = playbackClock.editorMode;

    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.35f, 0.25f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);  // the viewport does not limit it: the whole window

    ep::glBindVertexArray(particleCloud.vertexArray);
    ep::glBindBuffer(GL_ARRAY_BUFFER, particleCloud.positionBuffer);
    GLuint mainProgram = program("main.gprg", scratch);
    ep::glUseProgram(mainProgram);

    float values[18];
    interpolateValues(t, values);
    float matrix[16];
    fillMatrixR(values, matrix);
    ep::glUniformMatrix4fv(ep::glGetUniformLocation(mainProgram, "r"), 1, GL_FALSE, matrix);
    overwriteMatrixR(values, matrix);
    ep::glUniformMatrix4fv(ep::glGetUniformLocation(mainProgram, "R"), 1, GL_FALSE, matrix);

    glBindTexture(GL_TEXTURE_2D, texture("code.png", scratch));
    if (editor) glViewport(0, 0, kEditorFrameWidth, kEditorFrameHeight);
    ep::glUniform1f(ep::glGetUniformLocation(mainProgram, "time"), t);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the points' colours count as premultiplied
    glDrawArrays(GL_POINTS, 0, kCloudPointCount);

    // Vignette: the frame times the overlay's colour.
    ep::glUseProgram(program("SimpleTexture.gprg", scratch));
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glBindTexture(GL_TEXTURE_2D, texture("vignette.png", scratch));
    overlayQuad(-1.0f, 1.0f, 1.0f, -1.0f, vignetteLevel(t));

    // Credits are added; between 163 and 165 s both show, the first one first.
    glBlendFunc(GL_ONE, GL_ONE);
    drawCredit(t64, 160.0, -0.25f, -0.15f, "code.png", scratch);
    drawCredit(t64, 163.0, 0.15f, -0.4f, "music.png", scratch);

    if (editor) {
        glBindTexture(GL_TEXTURE_2D, texture("renderTarget", scratch));
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kEditorFrameWidth, kEditorFrameHeight);
    }

    ep::glBindVertexArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, 0);
}
