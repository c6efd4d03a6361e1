// Texture manager (being written): render targets, noise textures and "textures/*.png" by name.
#pragma once
#include <GL/gl.h>

int loadTextures(char* errorText);
int findTexture(const char* name, GLuint* texture, char* errorText);
void releaseTextures();
