#include "gpu/gl_entry_points.h"

#include "common/error_text.h"
#include "gpu/gl_version_check.h"
#include "platform/window.h"

namespace ep {
PFNGLCREATESHADERPROC glCreateShader;
PFNGLCREATEPROGRAMPROC glCreateProgram;
PFNGLSHADERSOURCEPROC glShaderSource;
PFNGLCOMPILESHADERPROC glCompileShader;
PFNGLATTACHSHADERPROC glAttachShader;
PFNGLLINKPROGRAMPROC glLinkProgram;
PFNGLUSEPROGRAMPROC glUseProgram;
PFNGLTEXIMAGE3DPROC glTexImage3D;
PFNGLGETSHADERIVPROC glGetShaderiv;
PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog;
PFNGLDELETEPROGRAMPROC glDeleteProgram;
PFNGLDELETESHADERPROC glDeleteShader;
PFNGLACTIVETEXTUREPROC glActiveTexture;
PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation;
PFNGLUNIFORM1IPROC glUniform1i;
PFNGLUNIFORM1FPROC glUniform1f;
decltype(&::glMultiTexCoord2f) glMultiTexCoord2f;
PFNGLUNIFORMMATRIX4FVPROC glUniformMatrix4fv;
PFNGLGENVERTEXARRAYSPROC glGenVertexArrays;
PFNGLBINDVERTEXARRAYPROC glBindVertexArray;
PFNGLGENBUFFERSPROC glGenBuffers;
PFNGLBINDBUFFERPROC glBindBuffer;
PFNGLBUFFERDATAPROC glBufferData;
PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer;
PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray;
PFNGLBUFFERSUBDATAPROC glBufferSubData;
PFNGLGETPROGRAMIVPROC glGetProgramiv;
PFNGLGETPROGRAMINFOLOGPROC glGetProgramInfoLog;
}  // namespace ep

const char* const glEntryPointNames[kGLEntryPointCount] = {
    "glCreateShader",       "glCreateProgram",     "glShaderSource",        "glCompileShader",
    "glAttachShader",       "glLinkProgram",       "glUseProgram",          "glTexImage3D",
    "glGetShaderiv",        "glGetShaderInfoLog",  "glDeleteProgram",       "glDeleteShader",
    "glActiveTexture",      "glGetUniformLocation", "glUniform1i",          "glUniform1f",
    "glMultiTexCoord2f",    "glUniformMatrix4fv",  "glGenVertexArrays",     "glBindVertexArray",
    "glGenBuffers",         "glBindBuffer",        "glBufferData",          "glVertexAttribPointer",
    "glEnableVertexAttribArray", "glBufferSubData", "glGetProgramiv",       "glGetProgramInfoLog",
};

namespace {

// The slots in the order of the names table.
template <typename T>
void** slot(T& pointer) {
    return reinterpret_cast<void**>(&pointer);
}

void** const slots[kGLEntryPointCount] = {
    slot(ep::glCreateShader),       slot(ep::glCreateProgram),     slot(ep::glShaderSource),
    slot(ep::glCompileShader),      slot(ep::glAttachShader),      slot(ep::glLinkProgram),
    slot(ep::glUseProgram),         slot(ep::glTexImage3D),        slot(ep::glGetShaderiv),
    slot(ep::glGetShaderInfoLog),   slot(ep::glDeleteProgram),     slot(ep::glDeleteShader),
    slot(ep::glActiveTexture),      slot(ep::glGetUniformLocation), slot(ep::glUniform1i),
    slot(ep::glUniform1f),          slot(ep::glMultiTexCoord2f),   slot(ep::glUniformMatrix4fv),
    slot(ep::glGenVertexArrays),    slot(ep::glBindVertexArray),   slot(ep::glGenBuffers),
    slot(ep::glBindBuffer),         slot(ep::glBufferData),        slot(ep::glVertexAttribPointer),
    slot(ep::glEnableVertexAttribArray), slot(ep::glBufferSubData), slot(ep::glGetProgramiv),
    slot(ep::glGetProgramInfoLog),
};

}  // namespace

int reportMissingEntryPoints(void* const* addresses, const char* const* names, int count, char* errorText,
                             unsigned size) {
    int missing = 0;
    for (int i = 0; i < count; ++i)
        if (!addresses[i]) ++missing;
    if (missing == 0) return 0;
    reportError(errorText, size, "The OpenGL driver lacks %d of the %d functions this program needs:", missing,
                count);
    for (int i = 0; i < count; ++i)
        if (!addresses[i]) appendError(errorText, size, "\n%s", names[i]);
    return -1;
}

int loadGLEntryPoints(char* errorText, unsigned size) {
    void* addresses[kGLEntryPointCount];
    for (int i = 0; i < kGLEntryPointCount; ++i) {
        addresses[i] = glProcAddress(glEntryPointNames[i]);
        *slots[i] = addresses[i];
    }
    if (reportMissingEntryPoints(addresses, glEntryPointNames, kGLEntryPointCount, errorText, size) != 0) return -1;
    // Under GLX every name gets an address: the versions tell what is really there.
    return glVersionsMissing(errorText, size);
}
