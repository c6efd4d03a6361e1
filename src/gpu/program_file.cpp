#include "gpu/program_file.h"

#include <cstdio>

#include "common/error_text.h"

int readProgramFile(const char* path, ProgramFile* file, char* errorText) {
    file->length = 0;
    file->nameCount = 0;
    file->text[0] = 0;
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        reportError(errorText, kErrorTextSize, "IO Error\nCould not open '%s' in ./shaders", path);
        return -1;
    }
    size_t read = fread(file->text, 1, kProgramFileLimit, stream);
    fclose(stream);
    file->text[read] = 0;
    file->length = (int32_t)read;
    if (read == kProgramFileLimit) {
        reportError(errorText, kErrorTextSize, "Shader Error\nprogram %s in ./shaders is too long.", path);
        return -1;
    }
    return 0;
}

static bool isNameSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int splitProgramFile(ProgramFile* file, const char* path, char* errorText) {
    bool inName = false;
    file->nameCount = 0;
    for (int32_t i = 0; i < file->length; ++i) {
        char* at = file->text + i;
        if (isNameSeparator(*at)) {
            *at = 0;
            inName = false;
        } else if (!inName) {
            if (file->nameCount == kProgramShaderLimit) {
                reportError(errorText, kErrorTextSize, "Shader Error\nprogram %s has too many shaders.", path);
                return -1;
            }
            file->names[file->nameCount++] = at;
            inName = true;
        }
    }
    if (file->nameCount < 2) {
        reportError(errorText, kErrorTextSize, "Unsupported number of shaders: %d", file->nameCount);
        return -1;
    }
    return 0;
}

int resolveProgramShaders(const ProgramFile* file, ShaderSource* shaders[kProgramShaderLimit],
                          char* errorText) {
    for (int32_t i = 0; i < file->nameCount; ++i) {
        if (findShader(file->names[i], &shaders[i], errorText)) return -1;
    }
    return 0;
}
