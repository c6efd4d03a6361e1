// Frames shown again or drafted, against fresh full draws, read back byte for
// byte with the demonstration's own shaders and textures and the whole cloud.
// Each case presents a sequence of frames as the main loop would, then draws
// the last one afresh with renderFrame: what was shown must be identical.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "playback/playback_clock.h"
#include "common/error_text.h"
#include "gpu/shader_reload.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"
#include "scene/frame_reuse.h"
#include "scene_gl.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

std::string setUpFailure;

class ReuseEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setUpFailure = startSceneGl(DEMO_FOLDER);
        if (!setUpFailure.empty()) return;
        clientRect = mainWindowClientRect();
        glViewport(0, 0, clientRect.right - clientRect.left, clientRect.bottom - clientRect.top);
        // Mesa's software renderer draws the first frame of a process a few
        // pixels differently from every later one (found by drawing one frame
        // four times: only the first differs), so the comparisons start after it.
        renderFrame(0.0f);
        glFinish();
    }
    void TearDown() override { stopSceneGl(); }
};

using Bytes = std::vector<unsigned char>;

// What the user sees of the frame: "renderTarget" in the editor, the back buffer in the player.
Bytes shownPicture(bool editor) {
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (editor) {
        ErrorText errorText;
        GLuint target = 0;
        findTexture("renderTarget", &target, errorText);
        Bytes bytes((size_t)1200 * 675 * 4);
        glBindTexture(GL_TEXTURE_2D, target);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }
    const int w = clientRect.right - clientRect.left, h = clientRect.bottom - clientRect.top;
    Bytes bytes((size_t)w * h * 3);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

size_t differingBytes(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// Keyframes that move every value, so that each time draws a different frame.
void setMovingKeyframes() {
    Keyframe first = {}, last = {};
    first.time = 0.0f;
    last.time = 20.0f;
    for (int i = 0; i < 18; ++i) {
        first.values[i] = 0.5f;
        last.values[i] = 0.5f;
    }
    const struct {
        int index;
        float from, to;
    } moving[] = {{0, 0.1f, 0.9f}, {6, 0.2f, 0.7f}, {8, 0.4f, 0.8f}, {12, 0.5f, 0.8f}, {15, 0.1f, 0.6f}};
    for (const auto& m : moving) {
        first.values[m.index] = m.from;
        last.values[m.index] = m.to;
    }
    timeLine.keyframes.assign({first, last});
    currentKeyframe = 0;
}

// One frame as the main loop presents it, with what the loop asks of it; the
// back buffer then goes "undefined", as after a swap: it is painted over.
struct Step {
    double t;
    FrameQuality quality;
    bool playing;
    bool dragging;
    FrameDraw expected;
};

const FrameQuality Auto = FrameQuality::Auto, Full = FrameQuality::Full, Draft = FrameQuality::Draft;

FrameDraw present(const Step& s) {
    playbackClock.currentTime = s.t;
    return presentFrame((float)s.t, FrameRequest{s.quality, s.playing, s.dragging});
}

void spoilBackBuffer() {
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

const char* nameOf(FrameDraw d) { return d == FrameDraw::Full ? "Full" : d == FrameDraw::Draft ? "Draft" : "Reuse"; }

struct Sequence {
    const char* rule;
    bool editor;
    std::vector<Step> steps;
};

const Sequence kSequences[] = {
    {"editor, paused: the second frame is the first one's target", true,
     {{4.0, Auto, false, false, FrameDraw::Full}, {4.0, Auto, false, false, FrameDraw::Reuse}}},
    {"editor: a drag drafts, the release draws in full", true,
     {{4.0, Auto, false, false, FrameDraw::Full}, {6.0, Auto, false, true, FrameDraw::Draft},
      {8.0, Auto, false, true, FrameDraw::Draft}, {8.0, Auto, false, false, FrameDraw::Full}}},
    {"editor: held still after a drag, then released", true,
     {{4.0, Auto, false, false, FrameDraw::Full}, {9.0, Auto, false, true, FrameDraw::Draft},
      {9.0, Auto, false, true, FrameDraw::Reuse}, {9.0, Auto, false, false, FrameDraw::Full},
      {9.0, Auto, false, false, FrameDraw::Reuse}}},
    {"editor: playing drafts, the pause draws in full", true,
     {{3.0, Auto, false, false, FrameDraw::Full}, {3.1, Auto, true, false, FrameDraw::Draft},
      {3.2, Auto, true, false, FrameDraw::Draft}, {3.2, Auto, false, false, FrameDraw::Full}}},
    {"editor: Draft while paused, then Full shows the full frame", true,
     {{5.0, Auto, false, false, FrameDraw::Full}, {5.0, Draft, false, false, FrameDraw::Draft},
      {5.0, Draft, false, false, FrameDraw::Reuse}, {5.0, Full, false, false, FrameDraw::Full}}},
    {"editor: Full while playing", true,
     {{7.0, Full, true, false, FrameDraw::Full}, {7.2, Full, true, false, FrameDraw::Full}}},
    {"player, paused: the kept copy is put back after each swap", false,
     {{5.0, Full, false, false, FrameDraw::Full}, {5.0, Full, false, false, FrameDraw::Reuse},
      {5.0, Full, false, false, FrameDraw::Reuse}}},
    {"player, playing: nothing is kept, the frame is drawn again", false,
     {{5.0, Full, true, false, FrameDraw::Full}, {5.0, Full, true, false, FrameDraw::Full}}},
    {"player never drafts", false,
     {{5.0, Full, false, false, FrameDraw::Full}, {7.0, Draft, true, true, FrameDraw::Full}}},
};

class FrameReuse : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SCENE_GL(setUpFailure);
        setMovingKeyframes();
        forgetShownFrame();
    }
    void TearDown() override { playbackClock.editorMode = false; }
};

TEST_F(FrameReuse, ShownFramesEqualFreshFullDraws) {
    for (const Sequence& seq : kSequences) {
        SCOPED_TRACE(seq.rule);
        playbackClock.editorMode = seq.editor;
        glViewport(0, 0, clientRect.right - clientRect.left, clientRect.bottom - clientRect.top);
        forgetShownFrame();
        Bytes shown;
        bool draftBefore = false;
        for (const Step& step : seq.steps) {
            const FrameDraw drawn = present(step);
            EXPECT_STREQ(nameOf(drawn), nameOf(step.expected)) << "at t = " << step.t;
            const bool draftNow = drawn == FrameDraw::Draft || (drawn == FrameDraw::Reuse && draftBefore);
            EXPECT_EQ(draftShown(), draftNow) << "the preview's mark at t = " << step.t;
            draftBefore = draftNow;
            shown = shownPicture(seq.editor);
            spoilBackBuffer();
            // Full frames on this renderer take far longer, but the rule must not hang on the machine's speed.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        const Step& last = seq.steps.back();
        renderFrame((float)last.t);
        const Bytes fresh = shownPicture(seq.editor);
        if (last.expected == FrameDraw::Draft) {
            EXPECT_GT(differingBytes(shown, fresh), 0u) << "a draft shows fewer points";
        } else {
            EXPECT_EQ(differingBytes(shown, fresh), 0u) << "bytes that differ from a fresh full draw";
        }
        spoilBackBuffer();
    }
}

// Mean luminance (Rec. 709 weights) of an RGBA picture.
double luminanceOf(const Bytes& picture) {
    double sum = 0.0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4)
        sum += 0.2126 * picture[i] + 0.7152 * picture[i + 1] + 0.0722 * picture[i + 2];
    return sum / (double)(picture.size() / 4);
}

// The shipped piece at three times of different looks: a draft of the
// smallest share, of a sixteenth and of half the cloud is as bright on
// average as the full frame (within a tenth), and so is the points' own
// light beside a frame with no points at all (value 14, Density, at 0), which
// an uncompensated draft misses by most of its share. The same draft twice
// is the same picture.
TEST_F(FrameReuse, DraftLightIsMadeUpForThePointsLeftOut) {
    ASSERT_TRUE(loadScriptFile("script.txt")) << "the demo's script";
    playbackClock.editorMode = true;
    for (double t : {32.0, 96.0, 168.0}) {
        playbackClock.currentTime = t;
        renderFrame((float)t);
        const double full = luminanceOf(shownPicture(true));
        std::vector<Keyframe> keyframes = timeLine.keyframes;
        for (Keyframe& k : timeLine.keyframes) k.values[14] = 0.0f;
        renderFrame((float)t);
        const double none = luminanceOf(shownPicture(true));
        timeLine.keyframes = keyframes;
        for (int steps : {1, 4, 32}) {
            renderDraftFrame((float)t, steps);
            const Bytes draft = shownPicture(true);
            const double light = luminanceOf(draft);
            std::printf("t = %.0f s, %d/64: full %.2f, draft %.2f, no points %.2f\n", t, steps, full, light, none);
            EXPECT_NEAR(light / full, 1.0, 0.10) << "mean brightness at t = " << t << " s, " << steps << "/64";
            EXPECT_NEAR((light - none) / (full - none), 1.0, 0.25) << "the points' light at t = " << t << " s, "
                                                                  << steps << "/64";
            renderDraftFrame((float)t, steps);
            EXPECT_EQ(differingBytes(draft, shownPicture(true)), 0u) << "two drafts of one frame differ";
        }
    }
}

// How many bytes of two pictures of one size differ by more than `tolerance`.
size_t bytesOff(const Bytes& a, const Bytes& b, int tolerance) {
    if (a.size() != b.size()) return a.size() + b.size();
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += std::abs(a[i] - b[i]) > tolerance;
    return n;
}

// A draft composes its picture straight into the preview's texture, and
// the overlays follow there. With Density 0 there are almost no points for it to
// leave out, so it must show what the full frame shows: the background, the
// vignette at its level (13.8 and 2, clamped to 1 where the image is
// brighter; 0.6 and 0.5) and both credits at 164 s, all within rounding.
// The few points Density 0 leaves before 160 s differ, in fewer than 1,000
// bytes; a vignette or credit gone wrong differs in tens of thousands.
TEST_F(FrameReuse, DraftWithoutPointsShowsTheFullFramesVignetteAndCredits) {
    ASSERT_TRUE(loadScriptFile("script.txt")) << "the demo's script";
    for (Keyframe& k : timeLine.keyframes) k.values[14] = 0.0f;
    playbackClock.editorMode = true;
    glViewport(0, 0, clientRect.right - clientRect.left, clientRect.bottom - clientRect.top);
    for (double t : {32.0, 150.0, 164.0, 170.0}) {
        playbackClock.currentTime = t;
        renderFrame((float)t);
        const Bytes full = shownPicture(true);
        for (int steps : {1, 32}) {
            renderDraftFrame((float)t, steps);
            EXPECT_LT(bytesOff(shownPicture(true), full, 2), 1000u) << "at t = " << t << " s, " << steps << "/64";
        }
    }
}

std::string fileText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

bool writeFileText(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// Rebuilds "SimpleTexture.flsl", and the program that names it, from
// `source`, as the editor's reload does when a maker saves the file. The
// shaders are read from the working folder's "shaders/": a scratch copy of
// the program's files, the demo's own left as they are.
bool replaceOverlayShader(const std::string& source) {
    const char* const programFiles[] = {"SimpleTexture.gprg", "SimpleTexture.vlsl", "SimpleTexture.flsl"};
    char scratch[] = "/tmp/draft-overlay-XXXXXX";
    if (!mkdtemp(scratch)) return false;
    const std::string folder = scratch;
    bool rebuilt = mkdir((folder + "/shaders").c_str(), 0755) == 0;
    for (const char* name : programFiles) {
        const std::string text = std::strcmp(name, "SimpleTexture.flsl") == 0 ? source : fileText(std::string("shaders/") + name);
        rebuilt = rebuilt && !text.empty() && writeFileText(folder + "/shaders/" + name, text);
    }
    char back[4096];
    if (rebuilt && getcwd(back, sizeof back) && chdir(folder.c_str()) == 0) {
        rebuilt = reloadShaderFile("SimpleTexture.flsl");
        rebuilt = chdir(back) == 0 && rebuilt;
    } else {
        rebuilt = false;
    }
    for (const char* name : programFiles) unlink((folder + "/shaders/" + name).c_str());
    rmdir((folder + "/shaders").c_str());
    rmdir(folder.c_str());
    return rebuilt;
}

// The pixels of an RGBA picture with any red or blue in them.
size_t pixelsNotGreen(const Bytes& picture) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) n += picture[i] != 0 || picture[i + 2] != 0;
    return n;
}

// A draft draws its overlays with the piece's own program, as a full frame
// does: with "SimpleTexture.gprg"'s fragment shader rewritten to paint
// green (as a maker edits it while the music plays), the vignette pass
// multiplies every pixel of the draft by green, leaving no red or blue,
// at every share of the cloud.
TEST_F(FrameReuse, DraftsDrawTheOverlaysWithThePiecesProgram) {
    const char* const green =
        "#version 120\n"
        "varying vec2 imageCoord;\n"
        "varying vec4 tint;\n"
        "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
    ASSERT_TRUE(replaceOverlayShader(green));
    playbackClock.editorMode = true;
    playbackClock.currentTime = 32.0;
    renderFrame(32.0f);
    const Bytes full = shownPicture(true);
    EXPECT_EQ(pixelsNotGreen(full), 0u) << "the full frame";
    EXPECT_GT(luminanceOf(full), 0.0);
    for (int steps : {1, 4, 32}) {
        renderDraftFrame(32.0f, steps);
        const Bytes draft = shownPicture(true);
        EXPECT_EQ(pixelsNotGreen(draft), 0u) << steps << "/64";
        EXPECT_GT(luminanceOf(draft), 0.0) << steps << "/64";
    }
    // The demo's own shader again, for whatever runs next.
    ASSERT_TRUE(replaceOverlayShader(fileText("shaders/SimpleTexture.flsl")));
    renderDraftFrame(32.0f, 1);
    EXPECT_GT(pixelsNotGreen(shownPicture(true)), 0u) << "the demo's overlay is back";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ReuseEnvironment);
    return RUN_ALL_TESTS();
}
