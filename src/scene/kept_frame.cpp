/*
 * Keeps one texture copy of the back buffer's lower-left area and draws it back over the same
 * pixels. keepFrame and putBackKeptFrame share the texture name and size held below. sizeTexture
 * makes the name on first use and reallocates storage only when the size changes.
 */
#include "scene/kept_frame.h"

#include <GL/gl.h>

#include "gpu/gl_entry_points.h"

// Stays zero until the first keepFrame with a non-empty area, and putBackKeptFrame draws nothing
// while it is zero.
static GLuint keptTexture = 0;
static int keptWidth = 0, keptHeight = 0;

static void sizeTexture(int width, int height) {
    if (keptTexture == 0) glGenTextures(1, &keptTexture);
    glBindTexture(GL_TEXTURE_2D, keptTexture);
    // The bind comes before this early return, so the copy that follows always lands in this
    // texture. Storage is reallocated only when the width or height differs.
    if (width == keptWidth && height == keptHeight) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    keptWidth = width;
    keptHeight = height;
}

bool keepFrame(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    glPushAttrib(GL_TEXTURE_BIT);
    sizeTexture(width, height);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glPopAttrib();
    return true;
}

static void pushIdentity(GLenum matrix) {
    glMatrixMode(matrix);
    glPushMatrix();
    glLoadIdentity();
}

static void popMatrix(GLenum matrix) {
    glMatrixMode(matrix);
    glPopMatrix();
}

void putBackKeptFrame() {
    if (keptTexture == 0) return;
    // The current program belongs to no attribute group, so it is read and restored by hand around
    // the fixed-function draw.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ep::glUseProgram(0);
    // A viewport the size of the texture makes one texel cover exactly one pixel.
    glViewport(0, 0, keptWidth, keptHeight);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, keptTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Identity matrices put the quad's corners at ±1 on the viewport's corners.
    pushIdentity(GL_TEXTURE);
    pushIdentity(GL_PROJECTION);
    pushIdentity(GL_MODELVIEW);
    // The quad covers the viewport exactly, so each pixel's centre samples the middle of its own texel.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    popMatrix(GL_MODELVIEW);
    popMatrix(GL_PROJECTION);
    popMatrix(GL_TEXTURE);
    ep::glUseProgram((GLuint)program);
    glPopAttrib();
}
