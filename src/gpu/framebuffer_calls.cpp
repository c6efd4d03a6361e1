#include "gpu/framebuffer_calls.h"

#include "gpu/gl_entry_points.h"
#include "platform/window.h"

const FramebufferCalls* framebufferCalls() {
    static bool tried = false;
    static bool ready = false;
    static FramebufferCalls calls = {};
    if (tried) return ready ? &calls : nullptr;
    // The entry points are loaded once a context is current; before that there is nothing to ask.
    if (ep::glUseProgram == nullptr) return nullptr;
    tried = true;
    calls.gen = (PFNGLGENFRAMEBUFFERSPROC)glProcAddress("glGenFramebuffers");
    calls.bind = (PFNGLBINDFRAMEBUFFERPROC)glProcAddress("glBindFramebuffer");
    calls.attach = (PFNGLFRAMEBUFFERTEXTURE2DPROC)glProcAddress("glFramebufferTexture2D");
    calls.status = (PFNGLCHECKFRAMEBUFFERSTATUSPROC)glProcAddress("glCheckFramebufferStatus");
    ready = calls.gen && calls.bind && calls.attach && calls.status;
    return ready ? &calls : nullptr;
}

bool attachColourTexture(const FramebufferCalls& calls, GLuint framebuffer, GLuint texture) {
    calls.bind(GL_FRAMEBUFFER, framebuffer);
    calls.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return calls.status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
