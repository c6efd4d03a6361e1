/*
 * Loads a TrueType file into memory and lays out one line of text from it with stb_truetype. A
 * shared layout walk moves a pen glyph by glyph, applying the squeeze, the letter spacing and
 * kerning. textWidth runs that walk with an empty visitor to measure the text. drawText runs it to
 * rasterize each glyph at its subpixel position and add it into a float coverage image. Both rely
 * on loadFont having filled the Font first.
 */
#include "lettering.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstdio>

int loadFont(const char* path, Font& font)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "make-images: cannot open the font %s (package fonts-dejavu-core)\n", path);
        return -1;
    }
    // The file is read in 64 KiB chunks appended to font.data, so a font of any size loads;
    // font.data is not cleared first.
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) font.data.insert(font.data.end(), chunk, chunk + got);
    std::fclose(file);
    stbtt_fontinfo info;
    // An empty file is rejected before stbtt_InitFont reads it. Only the first font in the file,
    // index 0, is used.
    if (font.data.empty() || !stbtt_InitFont(&info, font.data.data(), stbtt_GetFontOffsetForIndex(font.data.data(), 0))) {
        std::fprintf(stderr, "make-images: %s is not a TrueType font\n", path);
        return -1;
    }
    return 0;
}

namespace {

// Walks the glyphs of `text`, handing each its pen position (kerning applied).
template <typename Visit>
float layout(const Font& font, const std::string& text, float pixelHeight, float squeeze, float letterSpacing,
             Visit visit)
{
    stbtt_fontinfo info;
    stbtt_InitFont(&info, font.data.data(), stbtt_GetFontOffsetForIndex(font.data.data(), 0));
    float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    float pen = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each byte is taken as its own codepoint.
        int codepoint = (unsigned char)text[i];
        int advance, leftBearing;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &leftBearing);
        visit(info, codepoint, pen, scale);
        // The advance is in font units: scale turns it into pixels and squeeze narrows it. For
        // example, an advance of 1200 at scale 0.02 and squeeze 0.9 gives 21.6 px, plus the
        // spacing.
        pen += advance * scale * squeeze + letterSpacing;
        if (i + 1 < text.size())
            pen += stbtt_GetCodepointKernAdvance(&info, codepoint, (unsigned char)text[i + 1]) * scale * squeeze;
    }
    // Spacing was also added after the last glyph, so it is taken off again. For example, two 10
    // px glyphs with spacing 2 leave the pen at 24, and the function returns 22.
    return pen - letterSpacing;
}

}  // namespace

float textWidth(const Font& font, const std::string& text, float pixelHeight, float squeeze, float letterSpacing)
{
    return layout(font, text, pixelHeight, squeeze, letterSpacing, [](const stbtt_fontinfo&, int, float, float) {});
}

void drawText(const Font& font, const std::string& text, float x, float baseline, float pixelHeight,
              float squeeze, float letterSpacing, Coverage& into)
{
    layout(font, text, pixelHeight, squeeze, letterSpacing,
           [&](const stbtt_fontinfo& info, int codepoint, float pen, float scale) {
               float originX = x + pen;
               int ix = (int)std::floor(originX);
               int iy = (int)std::floor(baseline);
               // The whole-pixel part picks the target pixel, and the fraction goes to stb as a
               // subpixel shift, so glyph edges can fall between pixels.
               float shiftX = originX - ix, shiftY = baseline - iy;
               int x0, y0, x1, y1;
               stbtt_GetCodepointBitmapBoxSubpixel(&info, codepoint, scale * squeeze, scale, shiftX, shiftY, &x0, &y0,
                                                   &x1, &y1);
               int w = x1 - x0, h = y1 - y0;
               // A glyph with no ink, such as a space, has an empty box and is skipped, but layout
               // still moves the pen by its advance.
               if (w <= 0 || h <= 0) return;
               std::vector<unsigned char> glyph((size_t)w * h);
               stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale * squeeze, scale, shiftX, shiftY,
                                                 codepoint);
               for (int gy = 0; gy < h; ++gy)
                   for (int gx = 0; gx < w; ++gx) {
                       int px = ix + x0 + gx, py = iy + y0 + gy;
                       // Glyph pixels that fall outside the image are clipped one by one.
                       if (px < 0 || py < 0 || px >= into.width || py >= into.height) continue;
                       float& v = into.value[(size_t)py * into.width + px];
                       // Coverage adds up and is capped at 1, so where glyphs overlap the result
                       // stays solid.
                       v = std::fmin(1.0f, v + glyph[(size_t)gy * w + gx] / 255.0f);
                   }
           });
}
