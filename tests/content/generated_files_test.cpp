// The committed outputs of the generators are exactly what the generators
// make now, and they have the properties the program relies on.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "arrangement.h"
#include "file_text.h"
#include "timeline/script_file.h"
#include "timeline/tempo_file.h"
#include "timeline/timeline.h"

namespace {

// Regenerates the script and textures in a fresh folder under /tmp and compares them byte for byte
// with the committed copies. It then checks the committed files on their own terms: the script's
// keyframes, the credit and vignette images, and the tempo file. The keyframe checks read the
// global timeLine, which loadScript fills, so they depend on that shared state. SCRIPT_GEN,
// MAKE_IMAGES, FONT_DIR and DEMO_DIR are joined to string literals by the compiler, so they must
// be string-literal macros.
std::string scratchDir()
{
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/content-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    // On failure the result is an empty string, which the first test rejects before using the
    // folder.
    return dir ? dir : "";
}

struct Image {
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    explicit Image(const std::string& path)
    {
        int channels;
        // The last argument 4 makes stb_image return RGBA whatever the file's channel count, so
        // at() can assume 4 bytes a pixel; pixels stays null if loading fails.
        pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    }
    ~Image() { stbi_image_free(pixels); }
    // Rows are stored top to bottom: for example (2, 1) in a 1024-wide image starts at byte (1024
    // + 2) * 4 = 4104.
    const unsigned char* at(int x, int y) const { return pixels + ((size_t)y * width + x) * 4; }
};

}  // namespace

TEST(GeneratedFiles, CommittedScriptAndImagesAreWhatTheGeneratorsMake)
{
    std::string dir = scratchDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(std::system((std::string(SCRIPT_GEN) + " " + dir + "/script.txt").c_str()), 0);
    // The generators report failure only through system's status, which must be exactly 0.
    ASSERT_EQ(std::system((std::string(MAKE_IMAGES) + " " + dir + " " FONT_DIR).c_str()), 0);
    const struct {
        const char* generated;
        const char* committed;
    } files[] = {
        {"script.txt", "script.txt"},
        {"vignette.png", "textures/vignette.png"},
        {"code.png", "textures/code.png"},
        {"music.png", "textures/music.png"},
    };
    for (const auto& f : files) {
        std::string made = fileText(dir + "/" + f.generated);
        EXPECT_FALSE(made.empty()) << f.generated;
        EXPECT_TRUE(made == fileText(std::string(DEMO_DIR "/") + f.committed))
            << "demo/" << f.committed << " differs from its generator's output: rebuild and commit it";
        // Each generated file is removed so that rmdir, which only removes an empty folder,
        // succeeds.
        std::remove((dir + "/" + f.generated).c_str());
    }
    rmdir(dir.c_str());
}

TEST(GeneratedFiles, DefaultScriptKeyframesThePieceOnTheBeat)
{
    FILE* file = std::fopen(DEMO_DIR "/script.txt", "rb");
    ASSERT_NE(file, nullptr);
    loadScript(file);
    std::fclose(file);
    const auto& keys = timeLine.keyframes;
    ASSERT_GE(keys.size(), 20u);
    EXPECT_FLOAT_EQ(keys.front().time, 0.0f);
    // The last keyframe sits at the music's length, to the file's two decimals.
    EXPECT_NEAR(keys.back().time, kMusicSeconds, 0.005);
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k > 0) {
            EXPECT_GT(keys[k].time, keys[k - 1].time) << "keyframe " << k;
        }
        // The last keyframe is left out because it sits at the music's length, which need not be a
        // whole number of beats.
        if (k + 1 < keys.size()) {
            // If a beat were 0.5 s, a key at 3.0 s would give 6.0 beats and pass, while one at 3.1
            // s would give 6.2 and fail.
            double beats = keys[k].time / kBeatSeconds;
            EXPECT_NEAR(beats, std::round(beats), 1e-4) << "keyframe " << k << " at " << keys[k].time << " s";
        }
        for (int j = 0; j < 18; ++j) {
            EXPECT_GE(keys[k].values[j], 0.0f) << "keyframe " << k << " value " << j;
            EXPECT_LE(keys[k].values[j], 1.0f) << "keyframe " << k << " value " << j;
        }
    }
    // Every section of the piece opens with a keyframe on its first downbeat.
    for (const Section& s : kSections) {
        bool found = false;
        // A section starts at firstBar * kBarSeconds, and a key within a millisecond of that
        // counts.
        for (const auto& k : keys) found = found || std::fabs(k.time - s.firstBar * kBarSeconds) < 1e-3;
        EXPECT_TRUE(found) << "no keyframe at the start of " << s.name;
    }
}

TEST(GeneratedFiles, CreditsAreLetteringOnTransparentAndTheVignetteDarkensOutwards)
{
    for (const char* name : {"code.png", "music.png"}) {
        Image credit(std::string(DEMO_DIR "/textures/") + name);
        ASSERT_NE(credit.pixels, nullptr) << name;
        // Powers of two, so the mipmap builder keeps the image as drawn.
        EXPECT_EQ(credit.width, 1024) << name;
        EXPECT_EQ(credit.height, 256) << name;
        // Partly transparent edge pixels count as neither transparent nor solid.
        long transparent = 0, solid = 0;
        for (int y = 0; y < credit.height; ++y)
            for (int x = 0; x < credit.width; ++x) {
                int alpha = credit.at(x, y)[3];
                transparent += alpha == 0;
                solid += alpha == 255;
            }
        long total = (long)credit.width * credit.height;
        EXPECT_GT(transparent, total / 2) << name << ": the background must add nothing";
        EXPECT_GT(solid, total / 50) << name << ": no solid lettering";
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(credit.at(corner % 2 ? credit.width - 1 : 0, corner / 2 ? credit.height - 1 : 0)[3], 0) << name;
    }
    Image vignette(DEMO_DIR "/textures/vignette.png");
    ASSERT_NE(vignette.pixels, nullptr);
    // The image is taken to be square: half is used as both the x and the y of the middle.
    int half = vignette.width / 2;
    EXPECT_EQ(vignette.at(half, half)[0], 255);
    EXPECT_EQ(vignette.at(0, 0)[0], 0);
    EXPECT_EQ(vignette.at(half, half)[3], 255);
    // Falls monotonically from the middle to the corner, opaque throughout.
    for (int i = half; i < vignette.width - 1; ++i) {
        EXPECT_GE(vignette.at(i, i)[0], vignette.at(i + 1, i + 1)[0]) << "diagonal " << i;
        EXPECT_EQ(vignette.at(i, i)[3], 255);
    }
}

// The tempo the demo ships is the one the synthesiser plays.
TEST(GeneratedFiles, TheShippedTempoIsThePieces)
{
    Tempo tempo;
    std::string why;
    ASSERT_EQ(readTempoFile(DEMO_DIR "/tempo.txt", kMusicSeconds, &tempo, &why), 1) << why;
    EXPECT_EQ(tempo.bpm, kTempoBpm);
    EXPECT_EQ(tempo.offset, 0.0) << "bar 0 of the score starts the music";
    // If a bar were 2 s and a beat 0.5 s, the expected value would be 4.
    EXPECT_EQ(tempo.beatsPerBar, (int)(kBarSeconds / kBeatSeconds));
}
