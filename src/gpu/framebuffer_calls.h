// Framebuffer objects, for drawing off the window: the draft's light buffer
// and the interface's kept pictures.
//
// They are not among the program's required entry points (the program runs
// without them, only slower or uncompensated), so they are fetched here on
// first use through the platform's proc-address query. framebufferCalls
// answers null when the context lacks them, or when no context has been set
// up (the entry points are not loaded: windowless tests), so a caller then
// draws straight to the window. Main thread, context current.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC gen;
    PFNGLBINDFRAMEBUFFERPROC bind;
    PFNGLFRAMEBUFFERTEXTURE2DPROC attach;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC status;
};

// The four calls, fetched once; null when any is missing or there is no context.
const FramebufferCalls* framebufferCalls();

// Binds `framebuffer` with `texture` as its colour and says whether it can be
// drawn into; the framebuffer is left bound either way.
bool attachColourTexture(const FramebufferCalls& calls, GLuint framebuffer, GLuint texture);
