// The OpenGL entry points beyond the 1.1 set the GL library exports.
//
// 28 function pointers fetched by name once the context is current, in the
// order of the names table; all texturing stays on unit 0. They live in the
// namespace `ep` so that they never clash with the GL library's own symbols:
// call them as ep::glCreateShader(...). Main thread, context current.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

namespace ep {
extern PFNGLCREATESHADERPROC glCreateShader;
extern PFNGLCREATEPROGRAMPROC glCreateProgram;
extern PFNGLSHADERSOURCEPROC glShaderSource;
extern PFNGLCOMPILESHADERPROC glCompileShader;
extern PFNGLATTACHSHADERPROC glAttachShader;
extern PFNGLLINKPROGRAMPROC glLinkProgram;
extern PFNGLUSEPROGRAMPROC glUseProgram;
extern PFNGLTEXIMAGE3DPROC glTexImage3D;
extern PFNGLGETSHADERIVPROC glGetShaderiv;
extern PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog;
extern PFNGLDELETEPROGRAMPROC glDeleteProgram;
extern PFNGLDELETESHADERPROC glDeleteShader;
extern PFNGLACTIVETEXTUREPROC glActiveTexture;
extern PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation;
extern PFNGLUNIFORM1IPROC glUniform1i;
extern PFNGLUNIFORM1FPROC glUniform1f;
// Mesa's headers declare this one without a pointer type of its own.
extern decltype(&::glMultiTexCoord2f) glMultiTexCoord2f;
extern PFNGLUNIFORMMATRIX4FVPROC glUniformMatrix4fv;
extern PFNGLGENVERTEXARRAYSPROC glGenVertexArrays;
extern PFNGLBINDVERTEXARRAYPROC glBindVertexArray;
extern PFNGLGENBUFFERSPROC glGenBuffers;
extern PFNGLBINDBUFFERPROC glBindBuffer;
extern PFNGLBUFFERDATAPROC glBufferData;
extern PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer;
extern PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray;
extern PFNGLBUFFERSUBDATAPROC glBufferSubData;
// Beyond the original 26: a link's status and log, so a failed link is told.
extern PFNGLGETPROGRAMIVPROC glGetProgramiv;
extern PFNGLGETPROGRAMINFOLOGPROC glGetProgramInfoLog;
}  // namespace ep

enum { kGLEntryPointCount = 28 };
extern const char* const glEntryPointNames[kGLEntryPointCount];

// Fetches all 28 by name through the platform's proc-address query, once,
// with the context current, then checks the context's OpenGL and GLSL
// versions (gl_version_check.h). 0 when all is there; otherwise -1 with a
// message naming what is missing in `errorText` (never more than `size`
// bytes), which start-up shows under kGLEntryPointsCaption before it ends.
int loadGLEntryPoints(char* errorText, unsigned size);

// The check behind it: 0 when none of the `count` addresses is null; else -1
// and a message listing the names of the null ones, in table order.
int reportMissingEntryPoints(void* const* addresses, const char* const* names, int count, char* errorText,
                             unsigned size);

#define kGLEntryPointsCaption "OpenGL Entry Points"

