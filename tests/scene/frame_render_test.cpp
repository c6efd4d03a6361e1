// Whole frames drawn with a real Mesa context on a private X server, read back
// pixel by pixel. The fixture programs and images (tests/fixtures/scene/frame)
// make every stage measurable: "main.gprg" draws the uniforms it receives as
// grey pixels instead of the cloud, "SimpleTexture.gprg" passes texture times
// colour through, "vignette.png" is grey 8 in its top half and white in its
// bottom half, "code.png" is solid blue and "music.png" solid red.
//
// All frames use a 1200 x 675 viewport, the fixture's probe layout. Expected
// bytes are worked out by hand from the clear colour (0.35, 0.25, 0.15) =
// (89, 64, 38) and the blend of each stage; rounding may differ by one step
// per stage, hence a tolerance of 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "playback/playback_clock.h"
#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene_gl.h"
#include "scene/frame_renderer.h"
#include "scene/particle_cloud.h"
#include "timeline/timeline.h"

namespace {

const int kWidth = 1200;
const int kHeight = 675;

std::string setUpFailure;  // empty when the context, loaders and cloud are ready

class FrameEnvironment : public ::testing::Environment {
public:
    void SetUp() override { setUpFailure = startSceneGl(SCENE_FIXTURES "/frame"); }
    void TearDown() override { stopSceneGl(); }
};

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool near(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// Window pixel (x, y), origin bottom-left, of the frame just drawn.
Rgb pixel(int x, int y) {
    unsigned char p[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The pixel under a point given in normalised device coordinates of the 1200 x 675 viewport.
Rgb probe(float x, float y) {
    return pixel((int)std::floor((x + 1.0f) * (kWidth / 2.0f)), (int)std::floor((y + 1.0f) * (kHeight / 2.0f)));
}

// One keyframe, so every time interpolates to these values.
void setValues(const float values[18]) {
    Keyframe k;
    k.time = 0.0f;
    for (int i = 0; i < 18; ++i) k.values[i] = values[i];
    timeLine.keyframes.assign(1, k);
}

void setPlainValues() {
    float values[18];
    for (float& v : values) v = 0.5f;
    setValues(values);
}

// The main loop's call: both clocks hold the same instant.
void drawFrame(double t, bool editor) {
    playbackClock.currentTime = t;
    playbackClock.editorMode = editor;
    if (!editor) glViewport(0, 0, kWidth, kHeight);  // as the window procedure would
    renderFrame((float)t);
    glFinish();
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        // A broken fixture or a missing X server fails: nothing here passes untested.
        if (!setUpFailure.empty()) GTEST_FAIL() << "no GL context: " << setUpFailure;
    }
};

TEST_F(Frame, KeyframeValuesReachTheMatricesAndTime) {
    float values[18];
    for (int i = 0; i < 18; ++i) values[i] = 0.03f + 0.05f * (float)i;  // 0.03, 0.08, ... 0.88
    setValues(values);
    drawFrame(160.0, false);  // the vignette is 1 and no credit shows

    // Point n shows: 0-15 the elements of "r", 16-31 those of "R", 32 time / 200.
    // -1 is the fixed element 0, 100 + i is value i halved.
    const int from[33] = {
        -1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 1, 2, 103, 104, 105,  // "r"
        -1, 6, 7, 8, 12, 13, 14, 15, 16, 17, 0, 1, 2, 103, 104, 105,     // "R"
        200,                                                              // time
    };
    for (int n = 0; n < 33; ++n) {
        float v = from[n] < 0 ? 0.0f : from[n] == 200 ? 0.8f : from[n] >= 100 ? values[from[n] - 100] * 0.5f
                                                                              : values[from[n]];
        int level = (int)std::lround(v * 255.0f);
        Rgb got = pixel(20 + 10 * n, 20);
        EXPECT_NEAR(got.r, level, 1) << "point " << n << (n < 16 ? " (\"r\")" : n < 32 ? " (\"R\")" : " (time)");
        EXPECT_EQ(got.r, got.g) << "point " << n;
    }
}

// The cloud's draw, seen through the fixture's probes at t = 160 (vignette
// level 1, no credit): the points blend as premultiplied colours over the
// clear colour, all 4,096,000 are drawn, and "code.png" (solid blue) is the
// texture bound while they are.
TEST_F(Frame, CloudDrawBlendsPremultipliedDrawsEveryPointWithCodePngBound) {
    setPlainValues();
    drawFrame(160.0, false);
    const struct {
        const char* rule;
        int x;
        Rgb expected;
    } probes[] = {
        // (0.25, 0.5, 0) x 255 + (89, 64, 38) x (1 - 0.5)
        {"one, one minus source alpha", 350, {108, 160, 19}},
        {"\"code.png\" bound during the draw", 360, {0, 0, 255}},
        {"the last of the 4,096,000 points drawn", 380, {255, 255, 255}},
    };
    for (const auto& p : probes) {
        Rgb got = pixel(p.x, 20);
        EXPECT_TRUE(near(got, p.expected)) << p.rule << ": " << got << ", expected " << p.expected;
    }
}

TEST_F(Frame, VignetteMultipliesByItsLevelAboveOne) {
    setPlainValues();
    const struct {
        double t;
        Rgb top;     // over the grey-8 half: (89, 64, 38) x min(1, level x 8 / 255)
        Rgb bottom;  // over the white half: (89, 64, 38) x min(1, level)
    } cases[] = {
        {0.0, {47, 34, 20}, {89, 64, 38}},   // level 17: 136 / 255 in the grey half
        {160.0, {3, 2, 1}, {89, 64, 38}},    // level 1
        {170.0, {1, 1, 1}, {45, 32, 19}},    // level 0.5
    };
    for (const auto& c : cases) {
        drawFrame(c.t, false);
        Rgb top = probe(0.5f, 0.5f);
        Rgb bottom = probe(0.5f, -0.7f);
        EXPECT_TRUE(near(top, c.top)) << "t = " << c.t << ": top " << top << ", expected " << c.top;
        EXPECT_TRUE(near(bottom, c.bottom)) << "t = " << c.t << ": bottom " << bottom << ", expected " << c.bottom;
    }
}

TEST_F(Frame, PlayerModeLeavesTheViewportAndDrawsNoCopy) {
    setPlainValues();
    playbackClock.currentTime = 0.0;
    playbackClock.editorMode = false;
    glViewport(0, 0, 600, 300);
    renderFrame(0.0f);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 600);
    EXPECT_EQ(viewport[3], 300);
    // The clear covers the whole window, the vignette only the viewport.
    EXPECT_TRUE(near(pixel(900, 500), Rgb{89, 64, 38})) << pixel(900, 500);
    EXPECT_TRUE(near(pixel(300, 250), Rgb{47, 34, 20})) << pixel(300, 250);
}

TEST_F(Frame, CreditsAddDuringTheirIntervals) {
    setPlainValues();
    // Probes in the white half, in normalised device coordinates.
    const float firstOnly[2] = {-0.4f, -0.1f};
    const float secondOnly[2] = {0.3f, -0.5f};
    const float both[2] = {-0.05f, -0.28f};
    const float neither[2] = {0.7f, -0.5f};
    const struct {
        double t;
        Rgb firstOnly, secondOnly, both, neither;
    } cases[] = {
        // Level 1, nothing added: the first credit has no width at its start.
        {160.0, {89, 64, 38}, {89, 64, 38}, {89, 64, 38}, {89, 64, 38}},
        // Level 0.75 gives (67, 48, 28); the first credit at full width and brightness adds
        // 255 blue over x from -0.75 to 0.25, y from -0.35 to 0.05 (all but the second probe
        // and the right-hand one). The second has not begun.
        {162.5, {67, 48, 255}, {67, 48, 28}, {67, 48, 255}, {67, 48, 28}},
        // Level 0.6 gives (53, 38, 23); both credits at s = 0.588, brightness 0.767 (+196).
        {164.0, {53, 38, 219}, {249, 38, 23}, {249, 38, 219}, {53, 38, 23}},
    };
    for (const auto& c : cases) {
        drawFrame(c.t, false);
        const struct {
            const char* name;
            const float* at;
            Rgb expected;
        } probes[] = {{"first only", firstOnly, c.firstOnly},
                      {"second only", secondOnly, c.secondOnly},
                      {"both", both, c.both},
                      {"neither", neither, c.neither}};
        for (const auto& p : probes) {
            Rgb got = probe(p.at[0], p.at[1]);
            EXPECT_TRUE(near(got, p.expected)) << "t = " << c.t << ", " << p.name << ": " << got << ", expected "
                                               << p.expected;
        }
    }
}

TEST_F(Frame, EditorModeDrawsAndCopiesTheLowerLeft1200x675) {
    setPlainValues();
    ErrorText errorText;
    GLuint target = 0;
    ASSERT_EQ(findTexture("renderTarget", &target, errorText), 0) << errorText;
    // Start from a black target so that only the copy can fill it.
    std::vector<unsigned char> black((size_t)kWidth * kHeight * 4, 0);
    glBindTexture(GL_TEXTURE_2D, target);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, black.data());

    ClientRect window = mainWindowClientRect();
    glViewport(0, 0, window.right, window.bottom);
    drawFrame(0.0, true);

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    // Inside: vignetted at level 17; outside: the clear colour alone.
    EXPECT_TRUE(near(probe(0.5f, 0.5f), Rgb{47, 34, 20})) << probe(0.5f, 0.5f);
    ASSERT_GE(window.right, 1300);
    ASSERT_GE(window.bottom, 700);
    EXPECT_TRUE(near(pixel(1300, 700), Rgb{89, 64, 38})) << pixel(1300, 700);

    std::vector<unsigned char> frame((size_t)kWidth * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
    std::vector<unsigned char> copied((size_t)kWidth * kHeight * 3);
    glBindTexture(GL_TEXTURE_2D, target);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, copied.data());
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != copied[i];
    EXPECT_EQ(differing, 0u) << "bytes of \"renderTarget\" that differ from the frame";
    playbackClock.editorMode = false;
}

TEST_F(Frame, CloudBuffersHoldTheGeneratedCloudBehindTwoAttributes) {
    auto getBufferSubData = (PFNGLGETBUFFERSUBDATAPROC)glProcAddress("glGetBufferSubData");
    auto getVertexAttribiv = (PFNGLGETVERTEXATTRIBIVPROC)glProcAddress("glGetVertexAttribiv");
    ASSERT_TRUE(getBufferSubData && getVertexAttribiv);

    ep::glBindVertexArray(particleCloud.vertexArray);
    const struct {
        GLuint attribute;
        GLuint buffer;
        GLint components;
    } attributes[] = {{0, particleCloud.positionBuffer, 3}, {1, particleCloud.colourBuffer, 4}};
    for (const auto& a : attributes) {
        GLint value = -1;
        getVertexAttribiv(a.attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, 1) << "attribute " << a.attribute;
        getVertexAttribiv(a.attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ((GLuint)value, a.buffer) << "attribute " << a.attribute;
        getVertexAttribiv(a.attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, a.components) << "attribute " << a.attribute;
        getVertexAttribiv(a.attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, GL_FLOAT) << "attribute " << a.attribute;
        getVertexAttribiv(a.attribute, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        EXPECT_EQ(value, 0) << "attribute " << a.attribute;
        getVertexAttribiv(a.attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 0) << "attribute " << a.attribute;
    }
    ep::glBindVertexArray(0);

    // Each layer as stored must equal the generator's layer, byte for byte.
    static float positions[kCloudLayerPoints * kCloudPositionFloats];
    static float colours[kCloudLayerPoints * kCloudColourFloats];
    static float stored[kCloudLayerPoints * kCloudColourFloats];
    uint32_t state = kCloudSeed;
    size_t differing = 0;
    GLint size = 0;
    for (int a = 0; a < kCloudSide; ++a) {
        generateCloudLayer(a, &state, positions, colours);
        if (a != 0 && a != 1 && a != 80 && a != kCloudSide - 1) continue;
        const struct {
            GLuint buffer;
            const float* expected;
            size_t bytes;
        } layers[] = {{particleCloud.positionBuffer, positions, sizeof positions},
                      {particleCloud.colourBuffer, colours, sizeof colours}};
        for (const auto& l : layers) {
            ep::glBindBuffer(GL_ARRAY_BUFFER, l.buffer);
            getBufferSubData(GL_ARRAY_BUFFER, (GLintptr)(l.bytes * a), (GLsizeiptr)l.bytes, stored);
            differing += std::memcmp(stored, l.expected, l.bytes) != 0;
        }
    }
    EXPECT_EQ(differing, 0u) << "layers whose stored bytes differ from the generator's";
    const struct {
        GLuint buffer;
        GLint bytes;
    } sizes[] = {{particleCloud.positionBuffer, 49152000}, {particleCloud.colourBuffer, 65536000}};
    for (const auto& b : sizes) {
        ep::glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
        auto getBufferParameteriv = (PFNGLGETBUFFERPARAMETERIVPROC)glProcAddress("glGetBufferParameteriv");
        getBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, b.bytes);
    }
    ep::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new FrameEnvironment);
    return RUN_ALL_TESTS();
}
