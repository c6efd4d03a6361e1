#include "scene/draft_light.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

#include "gpu/framebuffer_calls.h"
#include "gpu/gl_entry_points.h"

namespace {

struct LightBuffer {
    bool tried;  // set-up was attempted (once per run)
    bool ready;
    FramebufferCalls calls;
    GLuint framebuffer, texture, program;
    GLint gainAt, shiftAt;
    GLuint targetFramebuffer;  // draws into the preview's texture
    GLuint targetAttached;     // the texture attached to it, 0 before one
    bool targetComplete;
    int width, height;            // the buffer's
    int frameWidth, frameHeight;  // the area it is composed into
    int square;                   // the frame's pixels a side of one of the buffer's (1, 2 or 4)
};

LightBuffer light = {};

// The background comes as the quad's colour.
const char* const kVertexSource =
    "#version 330 compatibility\n"
    "out vec3 background;\n"
    "void main() {\n"
    "    gl_Position = gl_Vertex;\n"
    "    background = gl_Color.rgb;\n"
    "}\n";
// texelFetch: one texel per pixel, no filtering, whatever the sampler state;
// the square's side is a power of two, so a shift finds its texel. The
// clamp stands for the frame's 8-bit pixels, which the vignette pass then
// multiplies; the alpha is the opaque window's.
const char* const kFragmentSource =
    "#version 330 compatibility\n"
    "uniform sampler2D light;\n"
    "uniform float gain;\n"
    "uniform int shift;\n"
    "in vec3 background;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    vec4 l = texelFetch(light, ivec2(gl_FragCoord.xy) >> shift, 0);\n"
    "    float through = pow(clamp(1.0 - l.a, 0.0, 1.0), gain);\n"
    "    colour = vec4(clamp(background * through + l.rgb * gain, 0.0, 1.0), 1.0);\n"
    "}\n";

GLuint compileStage(GLenum type, const char* source) {
    GLuint shader = ep::glCreateShader(type);
    ep::glShaderSource(shader, 1, &source, nullptr);
    ep::glCompileShader(shader);
    GLint ok = 0;
    ep::glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    ep::glDeleteShader(shader);
    return 0;
}

GLuint buildComposer() {
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, kFragmentSource);
    GLuint program = 0;
    if (vertex != 0 && fragment != 0) {
        program = ep::glCreateProgram();
        ep::glAttachShader(program, vertex);
        ep::glAttachShader(program, fragment);
        ep::glLinkProgram(program);
        GLint linked = 0;
        ep::glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            ep::glDeleteProgram(program);
            program = 0;
        }
    }
    // Attached stages live on in the program; unattached ones go now.
    if (vertex != 0) ep::glDeleteShader(vertex);
    if (fragment != 0) ep::glDeleteShader(fragment);
    return program;
}

// The texture at the size asked for, attached to the framebuffer; false when incomplete.
bool sizeBuffer(int width, int height) {
    if (width == light.width && height == light.height) return true;
    glBindTexture(GL_TEXTURE_2D, light.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    const bool complete = attachColourTexture(light.calls, light.framebuffer, light.texture);
    light.calls.bind(GL_FRAMEBUFFER, 0);
    light.width = complete ? width : 0;
    light.height = complete ? height : 0;
    return complete;
}

bool setUpOnce() {
    if (light.tried) return light.ready;
    light.tried = true;
    const FramebufferCalls* calls = framebufferCalls();
    if (calls == nullptr) {
        std::fprintf(stderr, "drafts are drawn without light compensation: no framebuffer objects\n");
        return false;
    }
    light.calls = *calls;
    light.program = buildComposer();
    if (light.program == 0) {
        std::fprintf(stderr, "drafts are drawn without light compensation: its program does not build\n");
        return false;
    }
    light.gainAt = ep::glGetUniformLocation(light.program, "gain");
    light.shiftAt = ep::glGetUniformLocation(light.program, "shift");
    ep::glUseProgram(light.program);
    ep::glUniform1i(ep::glGetUniformLocation(light.program, "light"), 0);
    ep::glUseProgram(0);
    light.calls.gen(1, &light.framebuffer);
    light.calls.gen(1, &light.targetFramebuffer);
    glGenTextures(1, &light.texture);
    light.ready = true;
    return true;
}

// The target's framebuffer bound, `texture` attached; false (the window's
// frame bound) when it is incomplete.
bool bindTarget(GLuint texture) {
    if (texture != light.targetAttached) {
        light.targetComplete = attachColourTexture(light.calls, light.targetFramebuffer, texture);
        light.targetAttached = texture;
    } else {
        light.calls.bind(GL_FRAMEBUFFER, light.targetFramebuffer);
    }
    if (!light.targetComplete) light.calls.bind(GL_FRAMEBUFFER, 0);
    return light.targetComplete;
}

int shiftOf(int square) {
    int shift = 0;
    while ((1 << (shift + 1)) <= square) ++shift;
    return shift;
}

}  // namespace

int draftPointSize(float share) {
    int size = 1;
    while (size < 4 && share * (float)(4 * size * size) <= 0.25f + 1e-6f) size *= 2;
    return size;
}

bool beginDraftLight(int width, int height, int square) {
    square = square < 1 ? 1 : square;
    const int bufferWidth = (width + square - 1) / square, bufferHeight = (height + square - 1) / square;
    if (!setUpOnce() || !sizeBuffer(bufferWidth, bufferHeight)) return false;
    light.frameWidth = width;
    light.frameHeight = height;
    light.square = square;
    light.calls.bind(GL_FRAMEBUFFER, light.framebuffer);
    glViewport(0, 0, bufferWidth, bufferHeight);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    return true;
}

bool composeDraftLight(const DraftComposition& composition) {
    const bool inTarget = composition.target != 0 && bindTarget(composition.target);
    if (!inTarget) light.calls.bind(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, light.frameWidth, light.frameHeight);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, light.texture);
    ep::glUseProgram(light.program);
    ep::glUniform1f(light.gainAt, composition.gain);
    ep::glUniform1i(light.shiftAt, shiftOf(light.square));
    glBegin(GL_QUADS);
    glColor3f(composition.background[0], composition.background[1], composition.background[2]);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    ep::glUseProgram((GLuint)program);
    glPopAttrib();
    return inTarget;
}

void endDraftTarget() {
    glFinish();
    light.calls.bind(GL_FRAMEBUFFER, 0);
}
