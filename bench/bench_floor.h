// The floor the cloud's frames are measured against: the least that shows the
// same 4,096,000 points the way the program sees them. Its vertex program
// reads the same uniforms as "main.gprg" ("r", "R", "time"), takes only the
// camera from them (orbit, tilt and zoom, the orbit's turning with time, the
// same projection and the same clamping of off-screen points to the edge),
// and passes each point's colour through: no shapes, effects, noise or
// overlays. The points sit in the volume at the size the program gives the
// plain cube, so both sides cover much the same pixels.
//
// Also here: the piece's times that the frame measurements visit, one in the
// middle of every section of the shipped music, and the uniforms filled with
// the program's own functions. Main thread, context current, entry points
// loaded. A floor that does not compile is reported and gives 0.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <vector>

#include "arrangement.h"
#include "gpu/gl_entry_points.h"
#include "scene/cloud_generator.h"
#include "scene/frame_renderer.h"

const char* const kFloorVertexSource =
    "#version 330 compatibility\n"
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 1) in vec4 colour;\n"
    "uniform mat4 r;\n"
    "uniform mat4 R;\n"
    "uniform float time;\n"
    "out vec4 pointColour;\n"
    "void main() {\n"
    "    vec3 p = position * 0.6;\n"
    "    float yaw = R[0][1] * 6.2831853 + time * 0.05;\n"
    "    float pitch = (R[0][2] - 0.5) * 3.1415927;\n"
    "    float x = cos(yaw) * p.x + sin(yaw) * p.z;\n"
    "    float z = cos(yaw) * p.z - sin(yaw) * p.x;\n"
    "    vec3 v = vec3(x, cos(pitch) * p.y - sin(pitch) * z, sin(pitch) * p.y + cos(pitch) * z);\n"
    "    float w = max(mix(5.0, 1.3, R[0][3]) - v.z, 0.05);\n"
    "    gl_Position = vec4(clamp(vec2(v.x * 1.125, v.y * 2.0), -w, w), 0.0, w);\n"
    "    pointColour = colour;\n"
    "}\n";
const char* const kFloorFragmentSource =
    "#version 330 compatibility\n"
    "in vec4 pointColour;\n"
    "out vec4 fragment;\n"
    "void main() { fragment = pointColour; }\n";

inline GLuint compileFloorStage(GLenum type, const char* source) {
    GLuint shader = ep::glCreateShader(type);
    ep::glShaderSource(shader, 1, &source, nullptr);
    ep::glCompileShader(shader);
    GLint ok = 0;
    ep::glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        ep::glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "bench: the floor program does not compile: %s\n", log);
        return 0;
    }
    return shader;
}

inline GLuint buildFloorProgram() {
    GLuint vertex = compileFloorStage(GL_VERTEX_SHADER, kFloorVertexSource);
    GLuint fragment = compileFloorStage(GL_FRAGMENT_SHADER, kFloorFragmentSource);
    if (vertex == 0 || fragment == 0) return 0;
    GLuint program = ep::glCreateProgram();
    ep::glAttachShader(program, vertex);
    ep::glAttachShader(program, fragment);
    ep::glLinkProgram(program);
    return program;
}

// The cloud in `vertexArray` drawn at t with `program` over the program's
// background, blended as the program blends it. The caller presents it.
inline void drawCloudWith(GLuint program, GLuint vertexArray, float t) {
    glDisable(GL_BLEND);
    glClearColor(0.35f, 0.25f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ep::glBindVertexArray(vertexArray);
    ep::glUseProgram(program);
    setCloudUniforms(program, t);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_POINTS, 0, kCloudPointCount);
    ep::glBindVertexArray(0);
}

// The middle of every section of the piece, in seconds, in order.
inline std::vector<float> pieceTimes() {
    std::vector<float> times;
    for (const Section& section : kSections) {
        times.push_back((float)((section.firstBar + section.barCount * 0.5) * kBarSeconds));
    }
    return times;
}
