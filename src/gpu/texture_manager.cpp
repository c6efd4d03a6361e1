#include "gpu/texture_manager.h"

#include <GL/glu.h>
#include <stb_image.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "common/process_order.h"
#include "gpu/gl_entry_points.h"
#include "gpu/image_failure.h"
#include "gpu/noise.h"
#include "platform/file_list.h"
#include "platform/window.h"

TextureManager textureManager PROCESS_START(kOrderTextureManager);

TextureManager::~TextureManager() { releaseTextures(); }

void premultiplyAlpha(uint8_t* pixels, int64_t pixelCount) {
    for (int64_t i = 0; i < pixelCount; ++i) {
        uint8_t* p = pixels + i * 4;
        unsigned alpha = p[3];
        p[0] = (uint8_t)(p[0] * alpha / 255);
        p[1] = (uint8_t)(p[1] * alpha / 255);
        p[2] = (uint8_t)(p[2] * alpha / 255);
    }
}

int32_t addTextureEntry(const char* name) {
    int32_t index = textureManager.count;
    glGenTextures(1, &textureManager.textures[index]);
    snprintf(textureManager.names[index], kTextureNameSize - 1, "%s", name);
    textureManager.widths[index] = 0;
    textureManager.heights[index] = 0;
    textureManager.count = index + 1;
    return index;
}

static void setEntrySize(int32_t index, int32_t width, int32_t height) {
    textureManager.widths[index] = width;
    textureManager.heights[index] = height;
}

int createRenderTarget(int32_t width, int32_t height, const char* name) {
    int32_t index = addTextureEntry(name);
    glBindTexture(GL_TEXTURE_2D, textureManager.textures[index]);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setEntrySize(index, width, height);
    return 0;
}

static void createNoise2D() {
    int32_t index = addTextureEntry("noise2D");
    glBindTexture(GL_TEXTURE_2D, textureManager.textures[index]);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    makeNoise2D();
    // Byte 0 of each pixel becomes blue, byte 1 green, byte 2 red.
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, kNoise2DSize, kNoise2DSize, GL_BGRA, GL_UNSIGNED_BYTE, noise2DBytes);
    setEntrySize(index, kNoise2DSize, kNoise2DSize);
}

static void createNoise3D() {
    makeNoise3D();
    int32_t index = addTextureEntry("noise3D");
    glBindTexture(GL_TEXTURE_3D, textureManager.textures[index]);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    ep::glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA32F, kNoise3DSize, kNoise3DSize, kNoise3DSize, 0, GL_RGBA, GL_FLOAT,
                     noise3DValues);
    // Nothing binds another 3D texture later: it stays there for the shaders.
    setEntrySize(index, -1, -1);
}

// stb_image reads the open file through these.
static int readCallback(void* user, char* data, int size) { return (int)fread(data, 1, (size_t)size, (FILE*)user); }
static void skipCallback(void* user, int n) { fseek((FILE*)user, n, SEEK_CUR); }
static int eofCallback(void* user) { return feof((FILE*)user); }

uint8_t* decodeImageFile(const char* path, int* width, int* height, char* reason, size_t reasonSize) {
    *width = 0;
    *height = 0;
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        reportError(reason, reasonSize, "%s", strerror(errno));
        return nullptr;
    }
    const stbi_io_callbacks callbacks = {readCallback, skipCallback, eofCallback};
    int components = 0;
    stbi_uc* pixels = stbi_load_from_callbacks(&callbacks, stream, width, height, &components, 4);
    fclose(stream);
    if (!pixels) {
        *width = 0;
        *height = 0;
        reportError(reason, reasonSize, "%s", plainImageFailure(stbi_failure_reason()).c_str());
    }
    return pixels;
}

void uploadImage(GLuint texture, const uint8_t* pixels, int32_t width, int32_t height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glEnable(GL_TEXTURE_2D);
    // Only level 0 is ever sampled (the minification filter stays linear).
    if (pixels) gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

int loadTextureFile(const char* fileName, char* errorText) {
    char path[1024];
    reportError(path, sizeof path, "textures/%s", fileName);
    if (textureManager.count == kTextureCapacity) {
        reportError(errorText, kErrorTextSize, "Too many textures.");
        return -1;
    }
    int width = 0;
    int height = 0;
    char reason[256];
    uint8_t* pixels = decodeImageFile(path, &width, &height, reason, sizeof reason);
    // A file that does not decode still gets its entry, empty; the user hears why.
    if (!pixels) fprintf(stderr, "Could not decode %s: %s\n", path, reason);
    premultiplyAlpha(pixels, (int64_t)width * height);
    int32_t index = addTextureEntry(fileName);
    uploadImage(textureManager.textures[index], pixels, width, height);
    setEntrySize(index, width, height);
    free(pixels);
    return 0;
}

int loadTextures(char* errorText) {
    releaseTextures();
    createRenderTarget(1200, 675, "renderTarget");
    createRenderTarget(320, 180, "smallTarget");
    createNoise2D();
    createNoise3D();

    std::vector<std::string> imageFiles = listFiles("textures/*.png");
    if (imageFiles.empty()) {
        reportError(errorText, kErrorTextSize, "IO Error\nThere are no textures in textures/");
        return -1;
    }
    for (const std::string& fileName : imageFiles) {
        int result = loadTextureFile(fileName.c_str(), errorText);
        if (result) return result;
    }
    return 0;
}

int findTexture(const char* name, GLuint* texture, char* errorText) {
    for (int32_t i = 0; i < textureManager.count; ++i) {
        if (strcmp(textureManager.names[i], name) == 0) {
            *texture = textureManager.textures[i];
            return 0;
        }
    }
    reportError(errorText, kErrorTextSize, "Could not find texture '%s'", name);
    return -1;
}

void releaseTextures() {
    // At process exit the context is already gone: only the table is emptied.
    if (textureManager.count > 0 && mainContextCurrent())
        glDeleteTextures(textureManager.count, textureManager.textures);
    textureManager.count = 0;
}
