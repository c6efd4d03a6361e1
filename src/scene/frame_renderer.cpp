#include "scene/frame_renderer.h"

#include "playback/playback_clock.h"
#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "scene/draft_cloud.h"
#include "scene/draft_light.h"
#include "scene/frame_values.h"
#include "scene/particle_cloud.h"
#include "scene/piece_timing.h"
#include "timeline/interpolate.h"
#include "timeline/shader_tempo.h"

// Editor mode draws into, and copies, this lower-left area.
enum : int { kEditorFrameWidth = 1200, kEditorFrameHeight = 675 };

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

static void setTimeUniforms(GLuint program, float t);

void setCloudUniforms(GLuint program, float t) {
    float values[18];
    interpolateValues(t, values);
    float matrix[16];
    fillMatrixR(values, matrix);
    ep::glUniformMatrix4fv(ep::glGetUniformLocation(program, "r"), 1, GL_FALSE, matrix);
    overwriteMatrixR(values, matrix);
    ep::glUniformMatrix4fv(ep::glGetUniformLocation(program, "R"), 1, GL_FALSE, matrix);
    setTimeUniforms(program, t);
}

// The time and the piece's tempo, for the cloud's program and the overlays'
// alike; a program that does not declare one gets -1 for it, and nothing.
static void setTimeUniforms(GLuint program, float t) {
    ep::glUniform1f(ep::glGetUniformLocation(program, "time"), t);
    const ShaderTempo tempo = shaderTempo(pieceTiming.tempo, t);
    ep::glUniform1f(ep::glGetUniformLocation(program, "beat"), tempo.beat);
    ep::glUniform1f(ep::glGetUniformLocation(program, "bpm"), tempo.bpm);
    ep::glUniform1f(ep::glGetUniformLocation(program, "beatsPerBar"), tempo.beatsPerBar);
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

// The points a frame draws: the whole cloud in order, or a share of the
// draft family's index list, whose light is made up for the rest.
struct CloudDraw {
    GLuint vertexArray;
    GLsizei count;
    bool indexed;
};

static const float kBackground[3] = {0.35f, 0.25f, 0.15f};

static void drawPoints(const CloudDraw& cloud) {
    if (cloud.indexed) {
        glDrawElements(GL_POINTS, cloud.count, GL_UNSIGNED_INT, nullptr);
    } else {
        glDrawArrays(GL_POINTS, 0, cloud.count);
    }
}

// The draft's points through its light buffer, whose pixels are squares of
// the frame's where the points are few (draft_light.h), composed into
// "renderTarget"; straight into the cleared frame without a buffer. True when
// the picture is in "renderTarget", whose framebuffer is then bound.
static bool drawDraftPoints(const CloudDraw& cloud, char* scratch) {
    const float share = (float)cloud.count / (float)kCloudPointCount;
    const int size = draftPointSize(share);
    if (!beginDraftLight(kEditorFrameWidth, kEditorFrameHeight, size)) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawPoints(cloud);
        return false;
    }
    drawPoints(cloud);
    const DraftComposition composition = {1.0f / (share * (float)(size * size)), kBackground,
                                          texture("renderTarget", scratch)};
    return composeDraftLight(composition);
}

static void drawFrame(float t, const CloudDraw& cloud) {
    ErrorText scratch;  // lookup messages land here and are never shown
    const double t64 = playbackClock.currentTime;
    const bool editor = playbackClock.editorMode;

    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(kBackground[0], kBackground[1], kBackground[2], 1.0f);
    // The viewport does not limit it: the whole window. An editor's draft
    // replaces every pixel of its area and the interface covers the rest,
    // so it clears only where its light buffer is missing.
    const bool draft = cloud.indexed && editor;
    if (!draft) glClear(GL_COLOR_BUFFER_BIT);

    ep::glBindVertexArray(cloud.vertexArray);
    ep::glBindBuffer(GL_ARRAY_BUFFER, particleCloud.positionBuffer);
    GLuint mainProgram = program("main.gprg", scratch);
    ep::glUseProgram(mainProgram);

    setCloudUniforms(mainProgram, t);

    glBindTexture(GL_TEXTURE_2D, texture("code.png", scratch));
    if (editor) glViewport(0, 0, kEditorFrameWidth, kEditorFrameHeight);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the points' colours count as premultiplied
    bool inTarget = false;
    if (draft) {
        inTarget = drawDraftPoints(cloud, scratch);
    } else {
        drawPoints(cloud);
    }

    // The overlays, drafts included, with the piece's own program.
    const GLuint overlayProgram = program("SimpleTexture.gprg", scratch);
    ep::glUseProgram(overlayProgram);
    setTimeUniforms(overlayProgram, t);
    // Vignette: the frame times the overlay's colour.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glBindTexture(GL_TEXTURE_2D, texture("vignette.png", scratch));
    overlayQuad(-1.0f, 1.0f, 1.0f, -1.0f, vignetteLevel(t, vignetteFade(pieceTiming.overlays)));

    // Credits are added, at the piece's times (shipped: 160 and 163 s, so
    // that between 163 and 165 s both show, the first one first).
    glBlendFunc(GL_ONE, GL_ONE);
    drawCredit(t64, pieceTiming.overlays.codeCredit, -0.25f, -0.15f, "code.png", scratch);
    drawCredit(t64, pieceTiming.overlays.musicCredit, 0.15f, -0.4f, "music.png", scratch);

    if (inTarget) {
        endDraftTarget();
    } else if (editor) {
        glBindTexture(GL_TEXTURE_2D, texture("renderTarget", scratch));
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kEditorFrameWidth, kEditorFrameHeight);
    }

    ep::glBindVertexArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void renderFrame(float t) { drawFrame(t, {particleCloud.vertexArray, kCloudPointCount, false}); }

void renderDraftFrame(float t, int steps) { drawFrame(t, {draftVertexArray(), draftPointCount(steps), true}); }
