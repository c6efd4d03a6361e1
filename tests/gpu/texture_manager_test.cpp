// The texture manager against a real GL context, over small "textures/"
// folders written into a scratch directory, read back from the GL.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "gpu/noise.h"
#include "gpu/texture_manager.h"
#include "scratch_dir.h"

namespace {

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// A PNG of our own, width x height, every pixel `fill`.
void writePng(const std::string& path, int width, int height, Pixel fill) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < width * height; ++i)
        bytes.insert(bytes.end(), {(uint8_t)fill.r, (uint8_t)fill.g, (uint8_t)fill.b, (uint8_t)fill.a});
    mkdir("textures", 0755);
    ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4)) << path;
}

// Runs a command; its output, or "" when it fails.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    return pclose(pipe) == 0 ? out : std::string();
}

std::vector<Pixel> level0(GLuint texture, int width, int height) {
    std::vector<uint8_t> bytes((size_t)width * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<Pixel> pixels;
    for (size_t i = 0; i < bytes.size(); i += 4) pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return pixels;
}

GLint levelParameter(GLenum target, GLuint texture, GLenum name) {
    GLint value = -1;
    glBindTexture(target, texture);
    glGetTexLevelParameteriv(target, 0, name, &value);
    return value;
}

class TextureManagerTest : public ::testing::Test {
protected:
    void TearDown() override { releaseTextures(); }
    ScratchDir dir;
};

TEST_F(TextureManagerTest, GeneratedEntriesComeFirstThenImagesByName) {
    writePng("textures/code.png", 3, 5, {255, 255, 255, 255});
    writePng("textures/a.png", 2, 2, {0, 0, 0, 255});
    ErrorText errorText = "";
    ASSERT_EQ(loadTextures(errorText), 0) << errorText;

    const struct {
        const char* name;
        int width, height;
        GLenum target;
        GLint internalFormat;
    } entries[] = {
        {"renderTarget", 1200, 675, GL_TEXTURE_2D, GL_RGBA8},
        {"smallTarget", 320, 180, GL_TEXTURE_2D, GL_RGBA8},
        {"noise2D", 256, 256, GL_TEXTURE_2D, 4},
        {"noise3D", -1, -1, GL_TEXTURE_3D, GL_RGBA32F},
        {"a.png", 2, 2, GL_TEXTURE_2D, 4},
        {"code.png", 3, 5, GL_TEXTURE_2D, 4},
    };
    ASSERT_EQ(textureManager.count, 6);
    for (int i = 0; i < 6; ++i) {
        const auto& e = entries[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(textureManager.names[i], e.name);
        EXPECT_EQ(textureManager.widths[i], e.width);
        EXPECT_EQ(textureManager.heights[i], e.height);
        GLuint texture = 0;
        ASSERT_EQ(findTexture(e.name, &texture, errorText), 0);
        EXPECT_EQ(texture, textureManager.textures[i]);
        // 4: the mipmapped textures are made with "4 components".
        EXPECT_EQ(levelParameter(e.target, texture, GL_TEXTURE_INTERNAL_FORMAT), e.internalFormat);
    }
    GLuint noise3D = textureManager.textures[3];
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, textureManager.textures[0], GL_TEXTURE_WIDTH), 1200);
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, textureManager.textures[0], GL_TEXTURE_HEIGHT), 675);
    EXPECT_EQ(levelParameter(GL_TEXTURE_3D, noise3D, GL_TEXTURE_DEPTH), 16);
    // The last image is larger than a power of two: the mipmap builder rescales
    // it, and only the recorded size tells the decoded one.
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, textureManager.textures[5], GL_TEXTURE_WIDTH), 4);

    const char* misses[] = {"code", "Code.png", "CODE.PNG", "textures/code.png", "noise2d", ""};
    for (const char* name : misses) {
        GLuint untouched = 777;
        EXPECT_EQ(findTexture(name, &untouched, errorText), -1) << name;
        EXPECT_EQ(untouched, 777u);
        EXPECT_EQ(std::string(errorText), std::string("Could not find texture '") + name + "'");
    }
}

GLint textureParameter(GLenum target, GLuint texture, GLenum name) {
    GLint value = -1;
    glBindTexture(target, texture);
    glGetTexParameteriv(target, name, &value);
    return value;
}

// Sampling as each entry's users expect it: the targets and images clamp at
// their edges, the noise tiles; every entry filters linearly (level 0 only).
TEST_F(TextureManagerTest, EveryEntrySamplesWithItsFiltersAndWrapModes) {
    writePng("textures/code.png", 4, 4, {255, 255, 255, 255});
    ErrorText errorText = "";
    ASSERT_EQ(loadTextures(errorText), 0) << errorText;
    const struct {
        const char* name;
        GLenum target;
        GLint wrap;  // on S, T (and R for the 3D texture)
    } entries[] = {
        {"renderTarget", GL_TEXTURE_2D, GL_CLAMP_TO_EDGE},
        {"smallTarget", GL_TEXTURE_2D, GL_CLAMP_TO_EDGE},
        {"noise2D", GL_TEXTURE_2D, GL_REPEAT},
        {"noise3D", GL_TEXTURE_3D, GL_REPEAT},
        {"code.png", GL_TEXTURE_2D, GL_CLAMP_TO_EDGE},
    };
    for (const auto& e : entries) {
        GLuint texture = 0;
        ASSERT_EQ(findTexture(e.name, &texture, errorText), 0) << e.name;
        EXPECT_EQ(textureParameter(e.target, texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR) << e.name;
        EXPECT_EQ(textureParameter(e.target, texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << e.name;
        EXPECT_EQ(textureParameter(e.target, texture, GL_TEXTURE_WRAP_S), e.wrap) << e.name;
        EXPECT_EQ(textureParameter(e.target, texture, GL_TEXTURE_WRAP_T), e.wrap) << e.name;
        if (e.target == GL_TEXTURE_3D) {
            EXPECT_EQ(textureParameter(e.target, texture, GL_TEXTURE_WRAP_R), e.wrap) << e.name;
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(TextureManagerTest, LoadingLeavesNoise3DBoundAndImagesEnabled) {
    writePng("textures/x.png", 1, 1, {1, 2, 3, 255});
    ErrorText errorText = "";
    ASSERT_EQ(loadTextures(errorText), 0) << errorText;
    GLint bound3D = 0, bound2D = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound3D);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2D);
    EXPECT_EQ((GLuint)bound3D, textureManager.textures[3]);
    EXPECT_EQ((GLuint)bound2D, textureManager.textures[4]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(TextureManagerTest, NoiseTexturesHoldTheGeneratedData) {
    writePng("textures/x.png", 1, 1, {1, 2, 3, 255});
    ErrorText errorText = "";
    ASSERT_EQ(loadTextures(errorText), 0) << errorText;

    // Bytes 0, 1, 2, 3 of each noise pixel are its blue, green, red, alpha.
    std::vector<uint8_t> bgra(kNoise2DCount);
    glBindTexture(GL_TEXTURE_2D, textureManager.textures[2]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    EXPECT_EQ(memcmp(bgra.data(), noise2DBytes, kNoise2DCount), 0);
    std::vector<Pixel> rgba = level0(textureManager.textures[2], 256, 256);
    EXPECT_EQ(rgba[0], (Pixel{noise2DBytes[2], noise2DBytes[1], noise2DBytes[0], noise2DBytes[3]}));

    std::vector<float> texels(kNoise3DCount);
    glBindTexture(GL_TEXTURE_3D, textureManager.textures[3]);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_FLOAT, texels.data());
    EXPECT_EQ(memcmp(texels.data(), noise3DValues, sizeof noise3DValues), 0);
}

TEST_F(TextureManagerTest, SixtyImagesFitAndTheSixtyFirstFails) {
    const struct {
        int images;
        int result;
        const char* message;
        int count;
    } cases[] = {
        {60, 0, "", 64},
        {61, -1, "Too many textures.", 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.images);
        ScratchDir caseDir;
        for (int i = 0; i < c.images; ++i) writePng("textures/i" + std::to_string(100 + i) + ".png", 1, 1, {i, i, i, 255});
        ErrorText errorText = "";
        EXPECT_EQ(loadTextures(errorText), c.result);
        EXPECT_STREQ(errorText, c.message);
        EXPECT_EQ(textureManager.count, c.count);
        EXPECT_STREQ(textureManager.names[63], "i159.png");
    }
}

// Each unreadable image is told on standard error with the reason; a
// folder named like an image is no image and gets no entry.
TEST_F(TextureManagerTest, UnreadableImagesStillGetAnEmptyEntry) {
    mkdir("textures", 0755);
    ASSERT_TRUE(ScratchDir::write("textures/a.png", "not an image at all"));
    ASSERT_TRUE(ScratchDir::write("textures/b.png", ""));
    ASSERT_EQ(symlink("nowhere", "textures/c.png"), 0);
    writePng("textures/d.png", 2, 1, {10, 20, 30, 255});
    ASSERT_EQ(mkdir("textures/e.png", 0755), 0);
    // A whole picture cut short, as a save interrupted leaves it.
    writePng("textures/f.png", 64, 64, {10, 20, 30, 255});
    ASSERT_EQ(truncate("textures/f.png", 60), 0);
    ErrorText errorText = "";
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(loadTextures(errorText), 0) << errorText;
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(textureManager.count, 9);
    const struct {
        const char* line;
    } lines[] = {
        {"Could not decode textures/a.png: the file is no image of a kind that can be read (unknown image type)\n"},
        {"Could not decode textures/b.png: the file is no image of a kind that can be read (unknown image type)\n"},
        {"Could not decode textures/c.png: No such file or directory\n"},
        {"Could not decode textures/f.png: the file ends early (outofdata)\n"},
    };
    std::string expected;
    for (const auto& l : lines) expected += l.line;
    EXPECT_EQ(told, expected);
    const struct {
        const char* name;
        int width, height;
    } entries[] = {{"a.png", 0, 0}, {"b.png", 0, 0}, {"c.png", 0, 0}, {"d.png", 2, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(textureManager.names[4 + i], entries[i].name);
        EXPECT_EQ(textureManager.widths[4 + i], entries[i].width) << entries[i].name;
        EXPECT_EQ(textureManager.heights[4 + i], entries[i].height) << entries[i].name;
        GLuint texture = 0;
        EXPECT_EQ(findTexture(entries[i].name, &texture, errorText), 0);
        EXPECT_NE(texture, 0u);
    }
    EXPECT_EQ(level0(textureManager.textures[7], 2, 1), (std::vector<Pixel>{{10, 20, 30, 255}, {10, 20, 30, 255}}));
}

TEST_F(TextureManagerTest, NoImagesIsAnErrorAfterTheGeneratedEntries) {
    const struct {
        const char* rule;
        const char* otherFile;  // something that is not "textures/*.png", or null for no folder
    } cases[] = {{"no folder", nullptr}, {"empty folder", ""}, {"other extension only", "textures/a.PNG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ScratchDir caseDir;
        if (c.otherFile) mkdir("textures", 0755);
        if (c.otherFile && *c.otherFile) writePng(c.otherFile, 1, 1, {0, 0, 0, 255});
        ErrorText errorText = "";
        EXPECT_EQ(loadTextures(errorText), -1);
        EXPECT_STREQ(errorText, "IO Error\nThere are no textures in textures/");
        EXPECT_EQ(textureManager.count, 4);
    }
}

// Four pixels through every kind of PNG: colour times alpha / 255, rounded down.
TEST_F(TextureManagerTest, ImagesOfEveryKindArePremultiplied) {
    const Pixel colour[4] = {{200, 100, 50, 128}, {10, 20, 30, 255}, {90, 80, 70, 0}, {1, 1, 1, 254}};
    const Pixel colourPremultiplied[4] = {{100, 50, 25, 128}, {10, 20, 30, 255}, {0, 0, 0, 0}, {0, 0, 0, 254}};
    const Pixel grey[4] = {{200, 200, 200, 128}, {255, 255, 255, 255}, {77, 77, 77, 0}, {1, 1, 1, 254}};
    const Pixel greyPremultiplied[4] = {{100, 100, 100, 128}, {255, 255, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 254}};
    const struct {
        const char* kind;
        const Pixel* source;
        const char* options;  // ImageMagick's, for the PNG it writes
        int bitDepth, colourType;  // what the PNG header must then say
        const Pixel* expected;  // null: the palette may move colours, so the
                                // expectation comes from ImageMagick's own decode
    } cases[] = {
        {"8-bit RGBA", colour, "PNG32:", 8, 6, colourPremultiplied},
        {"16-bit RGBA", colour, "-depth 16 PNG64:", 16, 6, colourPremultiplied},
        {"grey with alpha", grey, "-define png:color-type=4 PNG:", 8, 4, greyPremultiplied},
        {"palette with alpha", colour, "-type PaletteAlpha PNG:", 4, 3, nullptr},
    };
    mkdir("textures", 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        uint8_t raw[16];
        for (int i = 0; i < 4; ++i) {
            raw[i * 4 + 0] = (uint8_t)c.source[i].r;
            raw[i * 4 + 1] = (uint8_t)c.source[i].g;
            raw[i * 4 + 2] = (uint8_t)c.source[i].b;
            raw[i * 4 + 3] = (uint8_t)c.source[i].a;
        }
        ASSERT_TRUE(ScratchDir::write("source.rgba", raw, sizeof raw));
        ASSERT_NE(run(std::string("convert -size 4x1 -depth 8 rgba:source.rgba ") + c.options + "textures/t.png && echo ok"), "");

        std::string png = run("cat textures/t.png");
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ((uint8_t)png[24], c.bitDepth) << "bit depth in the header";
        EXPECT_EQ((uint8_t)png[25], c.colourType) << "colour type in the header";

        std::vector<Pixel> expected;
        if (c.expected) {
            expected.assign(c.expected, c.expected + 4);
        } else {
            std::string decoded = run("convert textures/t.png -depth 8 rgba:-");
            ASSERT_EQ(decoded.size(), 16u);
            for (int i = 0; i < 4; ++i) {
                int a = (uint8_t)decoded[i * 4 + 3];
                expected.push_back({(uint8_t)decoded[i * 4] * a / 255, (uint8_t)decoded[i * 4 + 1] * a / 255,
                                    (uint8_t)decoded[i * 4 + 2] * a / 255, a});
            }
            EXPECT_EQ(expected[0].a, 128) << "partial alpha survives in the palette";
        }

        ErrorText errorText = "";
        ASSERT_EQ(loadTextures(errorText), 0) << errorText;
        ASSERT_EQ(textureManager.count, 5);
        EXPECT_EQ(textureManager.widths[4], 4);
        EXPECT_EQ(textureManager.heights[4], 1);
        EXPECT_EQ(level0(textureManager.textures[4], 4, 1), expected);
    }
}

}  // namespace
