// The shipped shaders on a real Mesa context (private X server): every one of
// the 18 keyframe values, moved on its own, visibly changes the frame, and the
// resting look draws a cloud at all (a shader that fails to compile or link
// draws nothing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "playback/playback_clock.h"
#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "private_display.h"
#include "scene/frame_renderer.h"
#include "scene/particle_cloud.h"
#include "timeline/timeline.h"

namespace {

const int kWidth = 1200, kHeight = 675;
// On a beat (the pulse and flash are at their height), before the credits,
// with the vignette's factor at 2: only the corners are darkened.
const double kTime = 150.0;

std::string setUpFailure;

class LookEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string error;
        if (!startPrivateDisplay("1920x1080x24", &error)) {
            setUpFailure = error;
            return;
        }
        const char* step = nullptr;
        if (!createMainWindow(WindowStyle::Player, &step)) {
            setUpFailure = std::string("window: ") + (step ? step : "?");
            return;
        }
        static ErrorText errorText;
        if (loadGLEntryPoints(errorText, sizeof errorText) != 0 || chdir(DEMO_DIR) != 0 ||
            loadShaders(errorText) != 0 || loadTextures(errorText) != 0) {
            setUpFailure = errorText;
            return;
        }
        buildParticleCloud();
    }
    void TearDown() override
    {
        destroyMainWindow();
        stopPrivateDisplay();
    }
};

std::vector<unsigned char> render(const float values[18])
{
    Keyframe k;
    k.time = 0.0f;
    for (int i = 0; i < 18; ++i) k.values[i] = values[i];
    timeLine.keyframes.assign(1, k);
    playbackClock.currentTime = kTime;
    playbackClock.editorMode = false;
    glViewport(0, 0, kWidth, kHeight);
    renderFrame((float)kTime);
    glFinish();
    std::vector<unsigned char> rgb((size_t)kWidth * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Share of pixels whose colour moved by more than 12 levels in some channel.
double changedShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    long changed = 0;
    for (size_t p = 0; p < a.size(); p += 3) {
        bool moved = false;
        for (int c = 0; c < 3; ++c) moved = moved || std::abs(a[p + c] - b[p + c]) > 12;
        changed += moved;
    }
    return (double)changed / (a.size() / 3);
}

// A ring, tilted towards the camera, slight turbulence so the grain shows.
const float kResting[18] = {0, 1, 0, 0.1f, 0, 0, 0.1f, 0.6f, 0.5f, 0, 0, 0,
                            0.5f, 0.5f, 1, 0.3f, 0.2f, 0};

class Look : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!setUpFailure.empty()) FAIL() << "no GL context or content: " << setUpFailure;
    }
};

}  // namespace

TEST_F(Look, RestingLookDrawsACloud)
{
    std::vector<unsigned char> frame = render(kResting);
    long lit = 0;
    for (size_t p = 0; p < frame.size(); p += 3) lit += frame[p] > 89 + 40;  // brighter than the clear red
    EXPECT_GT(lit, (long)kWidth * kHeight / 100) << "the shaders drew (almost) nothing";
}

TEST_F(Look, EveryValueChangesThePictureOnItsOwn)
{
    const struct {
        int index;
        float moved;
        const char* does;
    } cases[] = {
        {0, 1.0f, "sphere"},      {1, 0.0f, "ring"},    {2, 1.0f, "spiral"},       {3, 0.6f, "turbulence"},
        {4, 1.0f, "twist"},       {5, 1.0f, "pulse"},   {6, 0.35f, "orbit"},       {7, 0.95f, "tilt"},
        {8, 0.9f, "zoom"},        {9, 0.7f, "scatter"}, {10, 0.8f, "split"},       {11, 1.0f, "ripple"},
        {12, 0.9f, "exposure"},   {13, 0.0f, "hue"},    {14, 0.3f, "density"},     {15, 1.0f, "solidity"},
        {16, 1.0f, "grain"},      {17, 1.0f, "flash"},
    };
    std::vector<unsigned char> resting = render(kResting);
    for (const auto& c : cases) {
        float values[18];
        for (int i = 0; i < 18; ++i) values[i] = kResting[i];
        values[c.index] = c.moved;
        double share = changedShare(resting, render(values));
        EXPECT_GT(share, 0.005) << "value " << c.index << " (" << c.does << ") from " << kResting[c.index] << " to "
                                << c.moved << " changed only " << share * 100 << "% of the pixels";
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new LookEnvironment);
    return RUN_ALL_TESTS();
}
