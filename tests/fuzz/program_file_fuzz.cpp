// Fuzz target: any bytes as a program file. Reads the file, splits it in
// place and resolves its names against a small table of loaded shaders, as
// loading does, without a GL context. Checks what a successful split
// promises: two or three names inside the text, free of white space (a name
// may begin with a zero byte, which makes it empty as a C string).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/error_text.h"
#include "gpu/program_file.h"
#include "gpu/shader_manager.h"

namespace {

const char* const kLoadedShaders[] = {"main.vlsl", "main.flsl", "SimpleTexture.vlsl", "SimpleTexture.flsl"};

// The shader table as loading leaves it, minus the GL objects.
void fillShaderTable() {
    for (const char* name : kLoadedShaders) {
        ShaderSource* record = new ShaderSource();
        snprintf(record->name, sizeof record->name, "%s", name);
        shaderManager.shaders[shaderManager.shaderCount++] = record;
    }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string programPath() {
    char dir[] = "/tmp/fuzz-program-XXXXXX";
    if (!mkdtemp(dir)) abort();
    return std::string(dir) + "/fuzz.gprg";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = programPath();
    static ProgramFile* file = new ProgramFile;  // 64 KiB: too big for the stack
    if (shaderManager.shaderCount == 0) fillShaderTable();

    FILE* out = fopen(path.c_str(), "wb");
    if (!out || fwrite(data, 1, size, out) != size || fclose(out) != 0) abort();

    static ErrorText errorText;
    if (readProgramFile(path.c_str(), file, errorText) != 0) return 0;
    if (splitProgramFile(file, path.c_str(), errorText) != 0) return 0;
    if (file->nameCount < 2 || file->nameCount > kProgramShaderLimit) abort();
    for (int i = 0; i < file->nameCount; ++i) {
        const char* name = file->names[i];
        if (name < file->text || name >= file->text + file->length) abort();
        for (const char* c = name; *c; ++c)
            if (isSpace(*c)) abort();
    }
    ShaderSource* shaders[kProgramShaderLimit] = {};
    if (resolveProgramShaders(file, shaders, errorText) == 0) {
        for (int i = 0; i < file->nameCount; ++i)
            if (!shaders[i] || strcmp(shaders[i]->name, file->names[i]) != 0) abort();
    }
    return 0;
}
