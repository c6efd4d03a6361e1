// The floor that draws the player's own picture without computing the shapes.
//
// At a time t, outside any timed region, capture() runs the cloud's vertex
// program ("main.gprg"'s own compiled shaders, linked once more so that
// transform feedback records what its vertex stage puts out: the clip
// position and the colour, all the fragment stage reads; points keep the
// context's fixed size) over all 4,096,000 points with rasterising off, into
// one buffer. frame() is then the player's frame at t exactly as the main
// loop makes it (bench_player.h's playerFrame: events, pending values,
// renderFrame with its clear, blending, vignette and credits, swap) with one
// change: the program in "main.gprg"'s slot is, for that frame, a
// pass-through program that hands the captured outputs to the same fragment
// shader, reading them from the capture buffer. Live editing swaps programs
// in those slots the same way. What differs from the player's frame is only
// the vertex work that computes the shapes.
//
// The transform-feedback entry points are the bench's own: the program's
// table stays as it is. Main thread, context current, the player's content
// loaded. build() reports what fails on standard error and returns false.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "platform/window.h"
#include "scene/cloud_generator.h"
#include "scene/frame_renderer.h"
#include "scene/particle_cloud.h"
#include "bench_floor.h"
#include "bench_player.h"

class SamePictureFloor {
public:
    bool build() {
        if (!loadEntryPoints() || !findCloudProgram()) return false;
        GLuint vertexShader = 0;
        for (int i = 0; i < cloudRecord->shaderCount; ++i) {
            if (cloudRecord->shaders[i]->type == GL_VERTEX_SHADER) vertexShader = cloudRecord->shaders[i]->shader;
        }
        if (vertexShader == 0) {
            std::fprintf(stderr, "frame-bench: \"main.gprg\" has no vertex shader\n");
            return false;
        }
        captureProgram = ep::glCreateProgram();
        ep::glAttachShader(captureProgram, vertexShader);
        attachLaterStages(captureProgram);
        const char* outputs[] = {"gl_Position", "pointColour"};
        transformFeedbackVaryings(captureProgram, 2, outputs, GL_INTERLEAVED_ATTRIBS);
        if (!link(captureProgram, "the capture")) return false;

        passProgram = ep::glCreateProgram();
        GLuint pass = compileFloorStage(GL_VERTEX_SHADER, kPassVertexSource);
        if (pass == 0) return false;
        ep::glAttachShader(passProgram, pass);
        attachLaterStages(passProgram);
        if (!link(passProgram, "the pass-through")) return false;

        ep::glGenVertexArrays(1, &vertexArray);
        ep::glBindVertexArray(vertexArray);
        ep::glGenBuffers(1, &buffer);
        ep::glBindBuffer(GL_ARRAY_BUFFER, buffer);
        ep::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kCloudPointCount) * kStride, nullptr, GL_DYNAMIC_COPY);
        ep::glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
        ep::glEnableVertexAttribArray(0);
        ep::glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(4 * sizeof(float)));
        ep::glEnableVertexAttribArray(1);
        ep::glBindVertexArray(0);
        ep::glBindBuffer(GL_ARRAY_BUFFER, 0);
        return true;
    }

    // What the cloud's vertex stage puts out at t, for every point, in order.
    void capture(float t) {
        glEnable(GL_RASTERIZER_DISCARD);
        ep::glUseProgram(captureProgram);
        setCloudUniforms(captureProgram, t);
        ep::glBindVertexArray(particleCloud.vertexArray);
        bindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
        beginTransformFeedback(GL_POINTS);
        glDrawArrays(GL_POINTS, 0, kCloudPointCount);
        endTransformFeedback();
        bindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
        ep::glBindVertexArray(0);
        glDisable(GL_RASTERIZER_DISCARD);
        glFinish();
    }

    // Runs `draw` (the player's frame, or renderFrame alone) with the
    // captured points passed through in place of the cloud's program.
    template <typename Draw>
    void drawInstead(Draw draw) {
        GLuint cloudProgram = cloudRecord->program;
        GLuint cloudArray = particleCloud.vertexArray;
        cloudRecord->program = passProgram;
        particleCloud.vertexArray = vertexArray;
        draw();
        cloudRecord->program = cloudProgram;
        particleCloud.vertexArray = cloudArray;
    }

    // The player's frame at t with the captured points (capture(t) first).
    void frame(double t) {
        drawInstead([t] { playerFrame(t); });
    }

private:
    static constexpr GLsizei kStride = 8 * sizeof(float);
    static constexpr const char* kPassVertexSource =
        "#version 330 compatibility\n"
        "layout(location = 0) in vec4 clipPosition;\n"
        "layout(location = 1) in vec4 colour;\n"
        "out vec4 pointColour;\n"
        "void main() {\n"
        "    gl_Position = clipPosition;\n"
        "    pointColour = colour;\n"
        "}\n";

    bool loadEntryPoints() {
        transformFeedbackVaryings = (PFNGLTRANSFORMFEEDBACKVARYINGSPROC)glProcAddress("glTransformFeedbackVaryings");
        bindBufferBase = (PFNGLBINDBUFFERBASEPROC)glProcAddress("glBindBufferBase");
        beginTransformFeedback = (PFNGLBEGINTRANSFORMFEEDBACKPROC)glProcAddress("glBeginTransformFeedback");
        endTransformFeedback = (PFNGLENDTRANSFORMFEEDBACKPROC)glProcAddress("glEndTransformFeedback");
        if (transformFeedbackVaryings && bindBufferBase && beginTransformFeedback && endTransformFeedback) return true;
        std::fprintf(stderr, "frame-bench: no transform feedback in this OpenGL\n");
        return false;
    }

    bool findCloudProgram() {
        for (int32_t i = 0; i < shaderManager.programCount; ++i) {
            if (std::strcmp(shaderManager.programs[i]->name, "main.gprg") == 0) {
                cloudRecord = shaderManager.programs[i];
                return true;
            }
        }
        std::fprintf(stderr, "frame-bench: no \"main.gprg\" loaded\n");
        return false;
    }

    void attachLaterStages(GLuint program) {
        for (int i = 0; i < cloudRecord->shaderCount; ++i) {
            if (cloudRecord->shaders[i]->type != GL_VERTEX_SHADER) {
                ep::glAttachShader(program, cloudRecord->shaders[i]->shader);
            }
        }
    }

    static bool link(GLuint program, const char* what) {
        ep::glLinkProgram(program);
        GLint ok = 0;
        ep::glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok) return true;
        char log[1024] = "";
        ep::glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "frame-bench: %s program does not link: %s\n", what, log);
        return false;
    }

    ShaderProgram* cloudRecord = nullptr;
    GLuint captureProgram = 0;
    GLuint passProgram = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    PFNGLTRANSFORMFEEDBACKVARYINGSPROC transformFeedbackVaryings = nullptr;
    PFNGLBINDBUFFERBASEPROC bindBufferBase = nullptr;
    PFNGLBEGINTRANSFORMFEEDBACKPROC beginTransformFeedback = nullptr;
    PFNGLENDTRANSFORMFEEDBACKPROC endTransformFeedback = nullptr;
};

// The frame in the back buffer, RGBA, bottom row first.
inline std::vector<uint8_t> readBackFrame() {
    ClientRect rect = mainWindowClientRect();
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The largest difference of any channel of any pixel, 0 to 255.
inline int largestChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 255;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int difference = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        if (difference > largest) largest = difference;
    }
    return largest;
}
