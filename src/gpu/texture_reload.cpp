#include "gpu/texture_reload.h"

#include <fnmatch.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/error_text.h"
#include "gpu/reload_log.h"
#include "gpu/texture_manager.h"
#include "platform/file_list.h"

// Image entries come after the two render targets and two noise textures.
enum { kFirstImageEntry = 4 };

static int entryOfImage(const char* name) {
    for (int32_t i = kFirstImageEntry; i < textureManager.count; ++i)
        if (strcmp(textureManager.names[i], name) == 0) return i;
    return -1;
}

bool reloadTextureFile(const char* fileName) {
    if (fnmatch("*.png", fileName, FNM_PERIOD) != 0) return false;
    char path[1024];
    reportError(path, sizeof path, "textures/%s", fileName);
    if (!isRegularFile(path)) return false;  // deleted, or a folder: the old texture stays
    int index = entryOfImage(fileName);
    if (index < 0 && textureManager.count == kTextureCapacity) {
        setReloadLogEntry(fileName, "Too many textures.");
        return false;
    }
    int width = 0;
    int height = 0;
    char reason[256];
    uint8_t* pixels = decodeImageFile(path, &width, &height, reason, sizeof reason);
    if (!pixels) {
        char line[1400];
        snprintf(line, sizeof line, "Could not decode %s: %s", path, reason);
        setReloadLogEntry(fileName, line);
        return false;
    }
    clearReloadLogEntry(fileName);
    premultiplyAlpha(pixels, (int64_t)width * height);
    if (index < 0) index = addTextureEntry(fileName);
    uploadImage(textureManager.textures[index], pixels, width, height);
    textureManager.widths[index] = width;
    textureManager.heights[index] = height;
    free(pixels);
    return true;
}
