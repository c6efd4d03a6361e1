#include "gpu/image_failure.h"

#include <cstring>

namespace {

struct Plain {
    const char* word;
    const char* words;
};

// stb_image's words for the failures a PNG file can meet, grouped by what a user can do about them.
const Plain kPlainWords[] = {
    {"outofdata", "the file ends early"},
    {"read past buffer", "the file ends early"},
    {"not enough pixels", "the file ends early"},
    {"no IDAT", "the file holds no picture data"},
    {"unknown image type", "the file is no image of a kind that can be read"},
    {"bad png sig", "the file is no PNG image"},
    {"can't fopen", "the file could not be opened"},
    {"outofmem", "there was not enough memory to decode it"},
    {"too large", "the picture is too large"},
    {"invalid width", "the picture's size is damaged"},
    {"0-pixel image", "the picture has no pixels"},
    {"1/2/4/8/16-bit only", "its colour depth is not supported"},
};

}  // namespace

std::string plainImageFailure(const char* decoderWord) {
    const char* word = decoderWord && *decoderWord ? decoderWord : "unknown";
    for (const Plain& p : kPlainWords)
        if (std::strcmp(p.word, word) == 0) return std::string(p.words) + " (" + word + ")";
    // Every other word stb_image has for a PNG is a damaged part of the file.
    if (std::strncmp(word, "bad ", 4) == 0 || std::strncmp(word, "invalid ", 8) == 0 ||
        std::strcmp(word, "zlib corrupt") == 0)
        return std::string("the image data is damaged (") + word + ")";
    return word;
}
