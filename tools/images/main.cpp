// make-images: draws the demonstration's overlay images into a folder.
//
//   make-images OUTPUT_DIR FONT_DIR
//
// vignette.png  256 x 256, opaque grey that falls from white in the middle to
//               black in the corners; the frame is multiplied by it, scaled by
//               a factor that starts far above 1, so the dark rim closes in
//               slowly over the piece.
// code.png,     1024 x 256 credits: warm lettering with a soft glow on a fully
// music.png     transparent background (straight alpha; the loader premultiplies).
//               They are shown 0.4 high and up to 1.0 wide in normalised device
//               coordinates, about 4.44 : 1 on a 16 : 9 screen, so the lettering
//               is drawn narrower by the ratio of that to the image's 4 : 1.
//
// Each file is written beside its final name and renamed over it, so a reader
// never sees half an image. Deterministic. Exit status 0, or 1 with a message.
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lettering.h"

namespace {

int writePng(const std::string& dir, const char* name, int width, int height, const std::vector<unsigned char>& rgba)
{
    std::string path = dir + "/" + name;
    std::string temporary = dir + "/." + name + ".tmp";
    if (!stbi_write_png(temporary.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::fprintf(stderr, "make-images: cannot write %s\n", temporary.c_str());
        return -1;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "make-images: cannot rename %s to %s\n", temporary.c_str(), path.c_str());
        std::remove(temporary.c_str());
        return -1;
    }
    return 0;
}

std::vector<unsigned char> makeVignette(int size)
{
    std::vector<unsigned char> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the centre, 1 at the corners, sampled at texel centres.
            double u = (x + 0.5) / size * 2.0 - 1.0;
            double v = (y + 0.5) / size * 2.0 - 1.0;
            double d2 = (u * u + v * v) * 0.5;
            double level = d2 >= 1.0 ? 0.0 : std::pow(1.0 - d2, 1.5);
            unsigned char grey = (unsigned char)std::lround(level * 255.0);
            unsigned char* p = &rgba[((size_t)y * size + x) * 4];
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    return rgba;
}

// Separable box blur, three passes (close to a Gaussian), edges clamped.
std::vector<float> blur(const std::vector<float>& in, int width, int height, int radius)
{
    std::vector<float> a = in, b(in.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    int xx = x + k < 0 ? 0 : (x + k >= width ? width - 1 : x + k);
                    sum += a[(size_t)y * width + xx];
                }
                b[(size_t)y * width + x] = sum / (2 * radius + 1);
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    int yy = y + k < 0 ? 0 : (y + k >= height ? height - 1 : y + k);
                    sum += b[(size_t)yy * width + x];
                }
                a[(size_t)y * width + x] = sum / (2 * radius + 1);
            }
    }
    return a;
}

// A credit: the role in light spaced capitals over the name in bold, centred.
std::vector<unsigned char> makeCredit(const Font& regular, const Font& bold, const std::string& role,
                                      const std::string& name, int width, int height)
{
    const float squeeze = 0.9f;  // 4 : 1 image shown at about 4.44 : 1
    Coverage text;
    text.width = width;
    text.height = height;
    text.value.assign((size_t)width * height, 0.0f);

    float roleHeight = 44.0f, roleSpacing = 12.0f;
    float roleWidth = textWidth(regular, role, roleHeight, squeeze, roleSpacing);
    drawText(regular, role, (width - roleWidth) * 0.5f, 82.0f, roleHeight, squeeze, roleSpacing, text);

    float nameHeight = 104.0f;
    float margin = 40.0f;
    float nameWidth = textWidth(bold, name, nameHeight, squeeze, 0.0f);
    if (nameWidth > width - 2 * margin) {
        nameHeight *= (width - 2 * margin) / nameWidth;
        nameWidth = textWidth(bold, name, nameHeight, squeeze, 0.0f);
    }
    drawText(bold, name, (width - nameWidth) * 0.5f, 186.0f, nameHeight, squeeze, 0.0f, text);

    std::vector<float> glow = blur(text.value, width, height, 6);
    // Straight colour: warm white letters, an amber glow around them.
    const float letter[3] = {1.0f, 0.92f, 0.80f};
    const float halo[3] = {1.0f, 0.55f, 0.20f};
    std::vector<unsigned char> rgba((size_t)width * height * 4);
    for (size_t i = 0; i < text.value.size(); ++i) {
        float core = text.value[i];
        float around = std::fmin(1.0f, glow[i] * 1.6f) * 0.55f;
        float alpha = core + around * (1.0f - core);
        unsigned char* p = &rgba[i * 4];
        if (alpha <= 0.0f) {
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
        }
        float share = core / alpha;
        for (int c = 0; c < 3; ++c)
            p[c] = (unsigned char)std::lround((letter[c] * share + halo[c] * (1.0f - share)) * 255.0f);
        p[3] = (unsigned char)std::lround(alpha * 255.0f);
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-images OUTPUT_DIR FONT_DIR\n");
        return 1;
    }
    std::string out = argv[1], fonts = argv[2];
    Font regular, bold;
    if (loadFont((fonts + "/DejaVuSans.ttf").c_str(), regular) != 0) return 1;
    if (loadFont((fonts + "/DejaVuSans-Bold.ttf").c_str(), bold) != 0) return 1;
    // Fixed compression so that the same build always writes the same bytes.
    stbi_write_png_compression_level = 9;

    if (writePng(out, "vignette.png", 256, 256, makeVignette(256)) != 0) return 1;
    if (writePng(out, "code.png", 1024, 256, makeCredit(regular, bold, "CODE", "particle-demo", 1024, 256)) != 0)
        return 1;
    if (writePng(out, "music.png", 1024, 256,
                 makeCredit(regular, bold, "MUSIC", "particle-demo synth", 1024, 256)) != 0)
        return 1;
    return 0;
}
