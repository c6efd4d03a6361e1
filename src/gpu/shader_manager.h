// Shader manager (being written): compiles "shaders/*.?lsl", links "shaders/*.gprg".
#pragma once
#include <GL/gl.h>

int loadShaders(char* errorText);
int findProgram(const char* name, GLuint* program, char* errorText);
void releaseShaders();
