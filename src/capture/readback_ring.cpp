#include "capture/readback_ring.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "platform/window.h"

namespace {

struct CaptureEntryPoints {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLMAPBUFFERRANGEPROC mapBufferRange;
    PFNGLUNMAPBUFFERPROC unmapBuffer;
    PFNGLDELETEBUFFERSPROC deleteBuffers;
};

struct CaptureTargetState {
    CaptureEntryPoints gl;
    GLuint framebuffer;
    GLuint colour;
    GLuint packBuffers[2];
    int width;
    int height;
    size_t frameBytes;
};

CaptureTargetState target = {};

enum { kEntryPointCount = 12 };

int loadEntryPoints(char* error, size_t errorSize) {
    struct Entry {
        const char* name;
        void** address;
    };
    CaptureEntryPoints& gl = target.gl;
    const Entry entries[kEntryPointCount] = {
        {"glGenFramebuffers", (void**)&gl.genFramebuffers},
        {"glBindFramebuffer", (void**)&gl.bindFramebuffer},
        {"glDeleteFramebuffers", (void**)&gl.deleteFramebuffers},
        {"glGenRenderbuffers", (void**)&gl.genRenderbuffers},
        {"glBindRenderbuffer", (void**)&gl.bindRenderbuffer},
        {"glDeleteRenderbuffers", (void**)&gl.deleteRenderbuffers},
        {"glRenderbufferStorage", (void**)&gl.renderbufferStorage},
        {"glFramebufferRenderbuffer", (void**)&gl.framebufferRenderbuffer},
        {"glCheckFramebufferStatus", (void**)&gl.checkFramebufferStatus},
        {"glMapBufferRange", (void**)&gl.mapBufferRange},
        {"glUnmapBuffer", (void**)&gl.unmapBuffer},
        {"glDeleteBuffers", (void**)&gl.deleteBuffers},
    };
    for (const Entry& entry : entries) {
        *entry.address = glProcAddress(entry.name);
        if (!*entry.address) {
            reportError(error, errorSize, "the OpenGL driver lacks %s", entry.name);
            return -1;
        }
    }
    return 0;
}

}  // namespace

int createCaptureTarget(int width, int height, char* error, size_t errorSize) {
    if (loadEntryPoints(error, errorSize) != 0) return -1;
    CaptureEntryPoints& gl = target.gl;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width > largest || height > largest) {
        reportError(error, errorSize, "%d x %d is larger than this OpenGL driver draws off screen (%d)", width,
                    height, (int)largest);
        return -1;
    }
    target.width = width;
    target.height = height;
    target.frameBytes = (size_t)width * (size_t)height * 4;

    gl.genRenderbuffers(1, &target.colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, target.colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.genFramebuffers(1, &target.framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colour);
    GLenum status = gl.checkFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        reportError(error, errorSize, "cannot draw off screen at %d x %d (framebuffer status 0x%x)", width, height,
                    (unsigned)status);
        destroyCaptureTarget();
        return -1;
    }

    while (glGetError() != GL_NO_ERROR) {
        // errors left over from earlier work are not this step's
    }
    ep::glGenBuffers(2, target.packBuffers);
    for (GLuint buffer : target.packBuffers) {
        ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        ep::glBufferData(GL_PIXEL_PACK_BUFFER, (GLsizeiptr)target.frameBytes, nullptr, GL_STREAM_READ);
    }
    ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
        reportError(error, errorSize, "cannot make the read-back buffers for %d x %d", width, height);
        destroyCaptureTarget();
        return -1;
    }
    return 0;
}

void destroyCaptureTarget() {
    CaptureEntryPoints& gl = target.gl;
    if (target.packBuffers[0] || target.packBuffers[1]) {
        ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        gl.deleteBuffers(2, target.packBuffers);
        target.packBuffers[0] = target.packBuffers[1] = 0;
    }
    if (target.framebuffer) {
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.deleteFramebuffers(1, &target.framebuffer);
        target.framebuffer = 0;
    }
    if (target.colour) {
        gl.deleteRenderbuffers(1, &target.colour);
        target.colour = 0;
    }
}

void bindCaptureTarget() {
    target.gl.bindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
}

void readCaptureFrame(int slot) {
    ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, target.packBuffers[slot]);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

const void* mapCaptureFrame(int slot) {
    ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, target.packBuffers[slot]);
    void* pixels = target.gl.mapBufferRange(GL_PIXEL_PACK_BUFFER, 0, (GLsizeiptr)target.frameBytes, GL_MAP_READ_BIT);
    ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return pixels;
}

void unmapCaptureFrame(int slot) {
    ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, target.packBuffers[slot]);
    target.gl.unmapBuffer(GL_PIXEL_PACK_BUFFER);
    ep::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

size_t captureFrameBytes() { return target.frameBytes; }
