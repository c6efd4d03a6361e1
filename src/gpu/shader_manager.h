// Shader manager: the directory "shaders/" turned into ready GLSL programs.
//
// loadShaders compiles every shader file "shaders/*.?lsl" (the character
// before "lsl" gives the type: V/v vertex, F/f/J/j fragment, G/g geometry),
// then links every program file "shaders/*.gprg", a text holding two or three
// of those shader file names separated by white space; the shaders are
// attached in the order the names stand. The frame renderer then asks for
// program objects by the program file's name ("main.gprg") every frame.
//
// One global ShaderManager owns two fixed tables of heap records (256 shaders,
// 256 programs), filled at start-up; in editor mode shader_reload.h replaces
// records while the program runs. A 257th file is refused with a message
// rather than written past its table.
//
// Main thread, with the GL context current, except for the exit-time release
// (which skips its GL calls once the context is gone). Every operation
// returns 0 on success and -1 on failure, with one message in the caller's
// ErrorText; a failed lookup leaves the caller's out value as it was.
#pragma once
#include <GL/gl.h>

#include <cstdint>

enum {
    kShaderCapacity = 256,
    kProgramCapacity = 256,
    kResourceNameSize = 1025,      // names and paths: 1,024 characters and the terminator
    kShaderSourceLimit = 1048576,  // a shader file this long or longer is refused
    kProgramShaderLimit = 3,
};

// One shader file, compiled into one shader object.
struct ShaderSource {
    char name[kResourceNameSize];  // the file name, without "shaders/"
    char source[kShaderSourceLimit + 1];
    GLuint shader;
    GLenum type;  // GL_VERTEX_SHADER, GL_FRAGMENT_SHADER or GL_GEOMETRY_SHADER

    // Compiles `source` into `shader`. On failure the ErrorText holds the
    // driver's log, a line break and the file name.
    int compileShader(char* errorText);
};

// One program file, linked into one program object.
struct ShaderProgram {
    int32_t shaderCount;  // 0 while empty, 2 or 3 once loaded
    ShaderSource* shaders[kProgramShaderLimit];  // in file order; owned by the shader table
    char name[kResourceNameSize];  // the program file's name, e.g. "main.gprg"
    GLuint program;  // 0 until linked

    // Reads "shaders/<fileName>", finds its shaders among those loaded,
    // creates the program, attaches them and links it. A failed link is
    // deleted again; the ErrorText then holds the driver's link log, a line
    // break and the program file's name.
    int loadProgram(const char* fileName, char* errorText);
};

struct ShaderManager {
    ShaderSource* shaders[kShaderCapacity];
    int32_t shaderCount;
    ShaderProgram* programs[kProgramCapacity];
    int32_t programCount;

    ~ShaderManager();  // releaseShaders
};

extern ShaderManager shaderManager;

// Releases what was loaded, then loads every shader and program file. Stops
// at the first failure; what loaded before it stays in the tables.
int loadShaders(char* errorText);
// The program object of the first program named exactly `name`.
int findProgram(const char* name, GLuint* program, char* errorText);
// The first shader record named exactly `name`.
int findShader(const char* name, ShaderSource** shader, char* errorText);
// The shader type its name's type character gives; 0 for any other character.
GLenum shaderTypeOf(const char* fileName);
// Reads "shaders/<record->name>" into the record's source, terminated.
int readShaderSource(ShaderSource* record, char* errorText);
// A new record for the shader file "shaders/<fileName>", read and compiled,
// not yet in the table; `needsSlot` refuses it when the table is full. At
// start-up and for every reload alike. -1 with the message, nothing kept.
int buildShaderRecord(const char* fileName, bool needsSlot, ShaderSource** record, char* errorText);
// The same for the program file "shaders/<fileName>", linked.
int buildProgramRecord(const char* fileName, bool needsSlot, ShaderProgram** record, char* errorText);
// Deletes the shader objects and frees all records. Program objects are left
// to the context, which the program ends with.
void releaseShaders();
