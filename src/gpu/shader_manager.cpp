#include "gpu/shader_manager.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "common/process_order.h"
#include "gpu/gl_entry_points.h"
#include "gpu/program_file.h"
#include "platform/file_list.h"
#include "platform/window.h"

ShaderManager shaderManager PROCESS_START(kOrderShaderManager);

ShaderManager::~ShaderManager() { releaseShaders(); }

enum { kInfoLogSize = 4096 };

// The driver's log as it stands in `errorText` (`length` bytes), ended by a
// line break and the file's name: compile and link failures read alike.
static void endLog(char* errorText, GLsizei length, const char* fileName) {
    if (length < 0) length = 0;
    if (length > kInfoLogSize - 1) length = kInfoLogSize - 1;
    errorText[length] = 0;
    appendError(errorText, kErrorTextSize, "\n");
    appendError(errorText, kErrorTextSize, "%s", fileName);
}

int ShaderSource::compileShader(char* errorText) {
    // The whole source in one terminated string, however long it is.
    const GLchar* text = source;
    ep::glShaderSource(shader, 1, &text, nullptr);
    ep::glCompileShader(shader);
    GLint status = 0;
    ep::glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status) return 0;
    GLsizei length = 0;
    ep::glGetShaderInfoLog(shader, kInfoLogSize, &length, errorText);
    endLog(errorText, length, name);
    return -1;
}

// A program that does not link would draw nothing: its log is the message.
static int checkLink(GLuint program, const char* fileName, char* errorText) {
    GLint status = 0;
    ep::glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status) return 0;
    GLsizei length = 0;
    ep::glGetProgramInfoLog(program, kInfoLogSize, &length, errorText);
    endLog(errorText, length, fileName);
    return -1;
}

int ShaderProgram::loadProgram(const char* fileName, char* errorText) {
    if (shaderCount > 0) {
        ep::glDeleteProgram(program);
        program = 0;
    }
    shaderCount = 0;
    snprintf(name, kResourceNameSize - 1, "%s", fileName);
    char path[kResourceNameSize];
    snprintf(path, kResourceNameSize - 1, "shaders/%s", fileName);

    // Program files are read one at a time on the main thread: one buffer serves.
    static ProgramFile file;
    if (readProgramFile(path, &file, errorText)) return -1;
    if (splitProgramFile(&file, path, errorText)) return -1;
    shaderCount = file.nameCount;
    if (resolveProgramShaders(&file, shaders, errorText)) {
        shaderCount = 0;
        return -1;
    }
    program = ep::glCreateProgram();
    for (int32_t i = 0; i < shaderCount; ++i) ep::glAttachShader(program, shaders[i]->shader);
    ep::glLinkProgram(program);
    if (checkLink(program, name, errorText)) {
        ep::glDeleteProgram(program);
        program = 0;
        shaderCount = 0;
        return -1;
    }
    return 0;
}

// The type character stands fourth from the end: "name.vlsl".
GLenum shaderTypeOf(const char* fileName) {
    size_t length = strlen(fileName);
    if (length < 4) return 0;
    switch (fileName[length - 4]) {
    case 'V':
    case 'v': return GL_VERTEX_SHADER;
    case 'F':
    case 'f':
    case 'J':
    case 'j': return GL_FRAGMENT_SHADER;
    case 'G':
    case 'g': return GL_GEOMETRY_SHADER;
    default: return 0;
    }
}

static bool contextAlive() { return mainContextCurrent() && ep::glDeleteShader; }

int readShaderSource(ShaderSource* record, char* errorText) {
    char path[kResourceNameSize];
    reportError(path, kResourceNameSize - 1, "shaders/%s", record->name);
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        reportError(errorText, kErrorTextSize, "IO Error\nCould not open %s in ./shaders", path);
        return -1;
    }
    size_t read = fread(record->source, 1, kShaderSourceLimit, stream);
    fclose(stream);
    if (read == kShaderSourceLimit) {
        reportError(errorText, kErrorTextSize, "Shader Error\nShader %s in ./shaders is too long.", path);
        return -1;
    }
    record->source[read] = 0;  // a shorter second read leaves no tail of the first
    return 0;
}

int buildShaderRecord(const char* fileName, bool needsSlot, ShaderSource** built, char* errorText) {
    GLenum type = shaderTypeOf(fileName);
    if (!type) {
        reportError(errorText, kErrorTextSize, "IO Error\nUnknown shader type %s", fileName);
        return -1;
    }
    if (needsSlot && shaderManager.shaderCount == kShaderCapacity) {
        reportError(errorText, kErrorTextSize, "Shader Error\nToo many shaders in ./shaders");
        return -1;
    }
    // Value-initialised: the source field starts zero-filled, so whatever is
    // read stays terminated.
    ShaderSource* record = new ShaderSource();
    record->shader = ep::glCreateShader(type);
    record->type = type;
    snprintf(record->name, kResourceNameSize - 1, "%s", fileName);
    if (readShaderSource(record, errorText) || record->compileShader(errorText)) {
        if (contextAlive()) ep::glDeleteShader(record->shader);
        delete record;
        return -1;
    }
    *built = record;
    return 0;
}

int buildProgramRecord(const char* fileName, bool needsSlot, ShaderProgram** built, char* errorText) {
    if (needsSlot && shaderManager.programCount == kProgramCapacity) {
        reportError(errorText, kErrorTextSize, "Shader Error\nToo many programs in ./shaders");
        return -1;
    }
    ShaderProgram* record = new ShaderProgram();
    if (record->loadProgram(fileName, errorText)) {
        delete record;
        return -1;
    }
    *built = record;
    return 0;
}

int loadShaders(char* errorText) {
    releaseShaders();
    std::vector<std::string> shaderFiles = listFiles("shaders/*.?lsl");
    if (shaderFiles.empty()) {
        reportError(errorText, kErrorTextSize, "IO Error\nThere are no shaders in shaders/");
        return -1;
    }
    for (const std::string& fileName : shaderFiles) {
        ShaderSource* record = nullptr;
        if (buildShaderRecord(fileName.c_str(), true, &record, errorText)) return -1;
        shaderManager.shaders[shaderManager.shaderCount++] = record;
    }

    std::vector<std::string> programFiles = listFiles("shaders/*.gprg");
    if (programFiles.empty()) {
        reportError(errorText, kErrorTextSize, "IO Error\nThere are no programs in shaders/");
        return -1;
    }
    for (const std::string& fileName : programFiles) {
        ShaderProgram* record = nullptr;
        if (buildProgramRecord(fileName.c_str(), true, &record, errorText)) return -1;
        shaderManager.programs[shaderManager.programCount++] = record;
    }
    return 0;
}

int findProgram(const char* name, GLuint* program, char* errorText) {
    for (int32_t i = 0; i < shaderManager.programCount; ++i) {
        if (strcmp(shaderManager.programs[i]->name, name) == 0) {
            *program = shaderManager.programs[i]->program;
            return 0;
        }
    }
    reportError(errorText, kErrorTextSize, "Could not find shader program '%s'", name);
    return -1;
}

int findShader(const char* name, ShaderSource** shader, char* errorText) {
    for (int32_t i = 0; i < shaderManager.shaderCount; ++i) {
        if (strcmp(shaderManager.shaders[i]->name, name) == 0) {
            *shader = shaderManager.shaders[i];
            return 0;
        }
    }
    reportError(errorText, kErrorTextSize, "Could not find shader '%s'", name);
    return -1;
}

void releaseShaders() {
    // At process exit the context is already gone: free the records only.
    bool alive = contextAlive();
    for (int32_t i = 0; i < shaderManager.shaderCount; ++i) {
        ShaderSource* record = shaderManager.shaders[i];
        if (!record) continue;
        if (alive) ep::glDeleteShader(record->shader);
        delete record;
        shaderManager.shaders[i] = nullptr;
    }
    shaderManager.shaderCount = 0;
    for (int32_t i = 0; i < shaderManager.programCount; ++i) {
        delete shaderManager.programs[i];
        shaderManager.programs[i] = nullptr;
    }
    shaderManager.programCount = 0;
}
