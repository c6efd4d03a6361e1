// Lettering for the credit images: lays out one line of text from a TrueType
// font (stb_truetype) into an 8-bit coverage image. One thread, no globals.
#pragma once
#include <string>
#include <vector>

struct Font {
    std::vector<unsigned char> data;  // the whole .ttf file
};

// Reads a font file; 0, or -1 with a message on standard error.
int loadFont(const char* path, Font& font);

// Coverage image: width x height bytes, 0 = empty, 255 = fully inside a glyph.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<float> value;  // 0..1
};

// Width in pixels of `text` at a pixel height (ascent to descent) and a
// horizontal squeeze factor; letterSpacing is added after every glyph.
float textWidth(const Font& font, const std::string& text, float pixelHeight, float squeeze,
                float letterSpacing);

// Draws `text` with its baseline at y and its left edge at x, adding coverage
// (clamped to 1) so that overlapping glyphs stay solid.
void drawText(const Font& font, const std::string& text, float x, float baseline, float pixelHeight,
              float squeeze, float letterSpacing, Coverage& into);
