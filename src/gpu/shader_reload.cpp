#include "gpu/shader_reload.h"

#include <fnmatch.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/error_text.h"
#include "gpu/compiler_style_log.h"
#include "gpu/gl_entry_points.h"
#include "gpu/reload_log.h"
#include "gpu/shader_manager.h"
#include "platform/file_list.h"

namespace {

// The reload's message buffer: static, it is too large for the stack's comfort.
ErrorText reloadErrorText;

// The same patterns as the listing, which never matches a leading dot.
bool matches(const char* pattern, const char* fileName) { return fnmatch(pattern, fileName, FNM_PERIOD) == 0; }

int slotOfShader(const char* name) {
    for (int32_t i = 0; i < shaderManager.shaderCount; ++i)
        if (strcmp(shaderManager.shaders[i]->name, name) == 0) return i;
    return -1;
}

int slotOfProgram(const char* name) {
    for (int32_t i = 0; i < shaderManager.programCount; ++i)
        if (strcmp(shaderManager.programs[i]->name, name) == 0) return i;
    return -1;
}

// The log names the file first, with the driver's line, as compilers do.
bool fail(const char* fileName) {
    setReloadLogEntry(fileName, compilerStyleLog(std::string("shaders/") + fileName, reloadErrorText).c_str());
    return false;
}

bool rebuildProgram(const char* fileName) {
    int slot = slotOfProgram(fileName);
    ShaderProgram* fresh = nullptr;
    if (buildProgramRecord(fileName, slot < 0, &fresh, reloadErrorText)) return fail(fileName);
    clearReloadLogEntry(fileName);
    if (slot < 0) {
        shaderManager.programs[shaderManager.programCount++] = fresh;
        return true;
    }
    // A program still in use is only flagged; it goes once the renderer binds the new one.
    ep::glDeleteProgram(shaderManager.programs[slot]->program);
    delete shaderManager.programs[slot];
    shaderManager.programs[slot] = fresh;
    return true;
}

bool namesShader(const ShaderProgram* program, const ShaderSource* shader) {
    for (int32_t i = 0; i < program->shaderCount; ++i)
        if (program->shaders[i] == shader) return true;
    return false;
}

// Program files whose last build failed may have waited for `shader`; those
// that use it already were just linked again.
void retryFailedPrograms(const ShaderSource* shader) {
    for (const std::string& name : listFiles("shaders/*.gprg")) {
        int slot = slotOfProgram(name.c_str());
        if (slot >= 0 && namesShader(shaderManager.programs[slot], shader)) continue;
        if (hasReloadLogEntry(name.c_str())) rebuildProgram(name.c_str());
    }
}

bool rebuildShader(const char* fileName) {
    int slot = slotOfShader(fileName);
    ShaderSource* fresh = nullptr;
    if (buildShaderRecord(fileName, slot < 0, &fresh, reloadErrorText)) return fail(fileName);
    clearReloadLogEntry(fileName);
    if (slot < 0) {
        shaderManager.shaders[shaderManager.shaderCount++] = fresh;
        retryFailedPrograms(fresh);
        return true;
    }
    // The record stays where the programs point; only its contents change.
    // The old object stays alive inside the programs it is attached to until
    // they are replaced.
    ShaderSource* record = shaderManager.shaders[slot];
    ep::glDeleteShader(record->shader);
    memcpy(record->source, fresh->source, sizeof record->source);
    record->shader = fresh->shader;
    record->type = fresh->type;
    delete fresh;
    for (int32_t i = 0; i < shaderManager.programCount; ++i) {
        ShaderProgram* program = shaderManager.programs[i];
        // Copied: a good link frees the record that holds the name.
        const std::string name = program->name;
        if (namesShader(program, record)) rebuildProgram(name.c_str());
    }
    retryFailedPrograms(record);
    return true;
}

}  // namespace

bool reloadShaderFile(const char* fileName) {
    char path[kResourceNameSize];
    snprintf(path, sizeof path, "shaders/%s", fileName);
    // A folder or a device named like a shader is no file; a deleted one keeps its objects.
    if (!isRegularFile(path)) return false;
    if (matches("*.?lsl", fileName)) return rebuildShader(fileName);
    if (matches("*.gprg", fileName)) return rebuildProgram(fileName);
    return false;
}
