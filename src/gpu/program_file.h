// Program files: reading one "shaders/*.gprg" file and finding its shaders.
//
// A program file holds two or three shader file names separated by runs of
// white space (only space, tab, line feed and carriage return count as white
// space; every other byte belongs to a name). The text is read whole into a
// fixed buffer and split in place: each white-space byte becomes a
// terminator and `names` point into the text. Reading and splitting need no
// GL context; resolving looks the names up in the shader table.
//
// Called by ShaderProgram::loadProgram on the main thread (and by anything
// that wants to check a program file without a context). Each step returns
// 0, or -1 with one message in the caller's ErrorText.
#pragma once
#include <cstdint>

#include "gpu/shader_manager.h"

enum { kProgramFileLimit = 65536 };  // a program file this long or longer is refused

struct ProgramFile {
    char text[kProgramFileLimit + 1];
    int32_t length;  // bytes read
    int32_t nameCount;
    const char* names[kProgramShaderLimit];  // into `text`, in file order
};

// Reads `path` into `file`, terminated after the bytes read.
int readProgramFile(const char* path, ProgramFile* file, char* errorText);
// Splits the `length` bytes read into names; `path` goes into the messages.
// Stops as soon as a fourth name begins; fewer than two names fail too.
int splitProgramFile(ProgramFile* file, const char* path, char* errorText);
// Finds each name among the loaded shaders (exact, letter case included).
int resolveProgramShaders(const ProgramFile* file, ShaderSource* shaders[kProgramShaderLimit],
                          char* errorText);
