// Texture manager: a registry of named texture objects, filled once.
//
// loadTextures creates, in this order: the render targets "renderTarget"
// (1200 x 675) and "smallTarget" (320 x 180), "noise2D" (256 x 256 bytes,
// mipmapped) and "noise3D" (16^3 RGBA floats, left bound to GL_TEXTURE_3D),
// then one texture per "textures/*.png" file, named by its file name
// ("code.png"), decoded to RGBA and premultiplied by its alpha. The renderer
// and the editor's preview look textures up by name while drawing.
//
// One global TextureManager: a count and four parallel tables of 64 entries,
// so at most 60 image files fit beside the generated four. An image that
// cannot be opened or decoded still gets its entry, 0 x 0 with no image, and
// a line on standard error that names the file and the reason. In editor
// mode texture_reload.h decodes changed images again into their entries.
//
// Main thread, with the GL context current, except for the exit-time release
// (which skips its GL call once the context is gone). Failures return -1
// with one message in the caller's ErrorText; a failed lookup leaves the
// caller's out value as it was.
#pragma once
#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

enum {
    kTextureCapacity = 64,
    kTextureNameSize = 1025,  // 1,024 characters and the terminator
};

struct TextureManager {
    int32_t count;  // entries 0 .. count - 1 are live, in creation order
    char names[kTextureCapacity][kTextureNameSize];
    GLuint textures[kTextureCapacity];
    int32_t widths[kTextureCapacity];  // as created; -1 x -1 for the 3D texture
    int32_t heights[kTextureCapacity];

    ~TextureManager();  // releaseTextures
};

extern TextureManager textureManager;

// Releases what was loaded, then creates every entry. Stops at the first failure.
int loadTextures(char* errorText);
// An empty RGBA8 texture of the given size under `name`; always 0.
int createRenderTarget(int32_t width, int32_t height, const char* name);
// "textures/<fileName>" decoded, premultiplied and uploaded under `fileName`;
// -1 ("Too many textures.") only when the table is full.
int loadTextureFile(const char* fileName, char* errorText);
// A new entry at the end of the table under `name`, with a fresh texture
// object and no size yet; its index. The caller has checked there is room.
int32_t addTextureEntry(const char* name);
// The texture object of the first entry named exactly `name`.
int findTexture(const char* name, GLuint* texture, char* errorText);
// Deletes the live entries' texture objects and empties the table.
void releaseTextures();

// "textures/..." decoded to 8-bit RGBA rows from the top (stb_image, from
// the open file); null with the system's reason, or the decoder's in plain
// words followed by its own ("the file ends early (outofdata)",
// image_failure.h), when it cannot be opened or decoded. The caller frees the pixels with free().
uint8_t* decodeImageFile(const char* path, int* width, int* height, char* reason, size_t reasonSize);
// Sets an image texture's filters and wrap modes, enables 2D texturing and,
// with pixels, builds its mipmaps from them (premultiplied already).
void uploadImage(GLuint texture, const uint8_t* pixels, int32_t width, int32_t height);

// Each of `pixelCount` RGBA pixels' colour multiplied by its alpha / 255,
// rounded down.
void premultiplyAlpha(uint8_t* pixels, int64_t pixelCount);
