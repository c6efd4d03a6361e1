// What the context offers against what the program and its shaders need.
//
// A proc-address query under GLX answers for any name, so a missing entry
// point is not seen there; the version strings tell instead. The program's
// entry points are core in OpenGL 3.0; its shaders need the highest GLSL
// version any shader file asks for in its "#version" line.
//
// Versions are numbers major * 100 + minor as the strings write them: OpenGL
// "3.0" is 300 and "4.5" 405, GLSL "1.30" is 130, as "#version 130" says.
// Main thread; no GL calls here except in glVersionsMissing.
#pragma once
#include <string>

enum { kOpenGLNeeded = 300 };

// The version at the start of a GL_VERSION or GL_SHADING_LANGUAGE_VERSION
// string, after an "OpenGL ES " or "OpenGL ES GLSL ES " prefix; -1 when
// there is none (or the string is null).
int parseGLVersion(const char* text);

// The highest "#version" among "shaders/*.?lsl" and the first file asking
// for it ("shaders/main.vlsl"); 0 and "" when no file states one.
int shaderLanguageNeeded(std::string* file);

// 0 when both versions suffice; otherwise -1 and a message naming what is
// missing and what the driver offers, in `errorText` (at most `size` bytes).
int checkGLVersions(const char* glVersion, const char* glslVersion, int glslNeeded, const char* glslNeededBy,
                    char* errorText, unsigned size);

// The same for the current context and the shaders on disk.
int glVersionsMissing(char* errorText, unsigned size);
