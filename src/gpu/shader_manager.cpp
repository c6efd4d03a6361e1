#include "gpu/shader_manager.h"

int loadShaders(char*) { return 0; }
int findProgram(const char*, GLuint*, char*) { return -1; }
void releaseShaders() {}
