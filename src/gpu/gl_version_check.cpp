#include "gpu/gl_version_check.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/error_text.h"
#include "platform/file_list.h"

int parseGLVersion(const char* text) {
    if (!text) return -1;
    const char* prefixes[] = {"OpenGL ES GLSL ES ", "OpenGL ES "};
    for (const char* prefix : prefixes) {
        if (strncmp(text, prefix, strlen(prefix)) == 0) {
            text += strlen(prefix);
            break;
        }
    }
    int major = 0, minor = 0;
    if (sscanf(text, "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0) return -1;
    return major * 100 + minor;
}

// The number after "#version" on the first line that holds one; 0 when none.
static int statedVersion(const char* path) {
    FILE* stream = fopen(path, "rb");
    if (!stream) return 0;
    char line[256];
    int version = 0;
    while (fgets(line, sizeof line, stream)) {
        const char* at = line + strspn(line, " \t");
        if (strncmp(at, "#version", 8) == 0) {
            version = atoi(at + 8);
            break;
        }
    }
    fclose(stream);
    return version;
}

int shaderLanguageNeeded(std::string* file) {
    int highest = 0;
    file->clear();
    for (const std::string& name : listFiles("shaders/*.?lsl")) {
        std::string path = "shaders/" + name;
        int version = statedVersion(path.c_str());
        if (version > highest) {
            highest = version;
            *file = path;
        }
    }
    return highest;
}

int checkGLVersions(const char* glVersion, const char* glslVersion, int glslNeeded, const char* glslNeededBy,
                    char* errorText, unsigned size) {
    bool glShort = parseGLVersion(glVersion) < kOpenGLNeeded;
    bool glslShort = glslNeeded > 0 && parseGLVersion(glslVersion) < glslNeeded;
    if (!glShort && !glslShort) return 0;
    reportError(errorText, size, "The OpenGL driver lacks what this program needs:");
    if (glShort)
        appendError(errorText, size, "\nOpenGL %d.%d (the driver offers %s)", kOpenGLNeeded / 100,
                    kOpenGLNeeded % 100, glVersion ? glVersion : "none");
    if (glslShort)
        appendError(errorText, size, "\nGLSL %d.%02d, for %s (the driver offers %s)", glslNeeded / 100,
                    glslNeeded % 100, glslNeededBy, glslVersion ? glslVersion : "none");
    return -1;
}

int glVersionsMissing(char* errorText, unsigned size) {
    std::string file;
    int glslNeeded = shaderLanguageNeeded(&file);
    return checkGLVersions((const char*)glGetString(GL_VERSION), (const char*)glGetString(GL_SHADING_LANGUAGE_VERSION),
                           glslNeeded, file.c_str(), errorText, size);
}
