#include "gpu/texture_manager.h"

int loadTextures(char*) { return 0; }
int findTexture(const char*, GLuint*, char*) { return -1; }
void releaseTextures() {}
