// Live editing end to end: the real editor on its own X server, with shaders
// of the test's own in its scratch folder, saved again the ways editors save
// while it runs, paused. The preview shows each good save within a few
// frames at the same playback position; a broken one leaves the last picture
// and opens the "Shader Log" window with the message start-up would have
// shown, which the window's "Copy" button hands over through the clipboard;
// a good save of the same file closes it again. With
// PD_SHADER_LOG_SCREENSHOT=<file.png> the window is kept as a picture when
// the log shows a driver's message (the README's).
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"

namespace {

using e2e::Image;
using e2e::Program;
using e2e::Scratch;
using e2e::XServer;
using namespace editor_e2e;

// Every one of the cloud's 4,096,000 points on its own place of a 2048 x 2000
// grid over the frame, so the whole preview takes the fragment stage's colour.
const char* kGridVertex =
    "#version 130\n"
    "void main() {\n"
    "    float column = float(gl_VertexID % 2048) + 0.5;\n"
    "    float row = float(gl_VertexID / 2048) + 0.5;\n"
    "    gl_Position = vec4(column / 1024.0 - 1.0, row / 1000.0 - 1.0, 0.0, 1.0);\n"
    "}\n";
// The overlay pass multiplies the frame by this: white leaves it as drawn.
const char* kWhiteOverlay = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
// Texture unit 0 holds "code.png" while the cloud is drawn.
const char* kSampleCode = "#version 130\nuniform sampler2D image;\n"
                          "void main() { gl_FragColor = texture2D(image, vec2(0.5)); }\n";
const char* kBroken = "#version 130\nvoid main() { gl_FragColor = vec4(1.0) oops; }\n";

std::string fragmentOf(const Colour& c) {
    char text[160];
    snprintf(text, sizeof text, "#version 130\nvoid main() { gl_FragColor = vec4(%d.0, %d.0, %d.0, 255.0) / 255.0; }\n",
             c.r, c.g, c.b);
    return text;
}

const Colour kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kYellow = {255, 255, 0};
const Colour kMagenta = {255, 0, 255}, kCyan = {0, 255, 255}, kWhite = {255, 255, 255};

// "Shader Log" opens over the preview's lower left: 520 x 190, 8 pixels in
// from the preview window's edges, below the compact layout's scaled image.
Rect logWindowOver(const Rect& preview) {
    return {preview.x + 8, preview.bottom() - 8 - 190, 520, 190};
}
const Rect kLogWindow = logWindowOver(compactLayout().preview);

enum class Save { InPlace, RenameOver, DeleteAndCreate };

// Saves `text` under `name` (relative to the scratch folder) the way an editor would.
void save(const Scratch& s, const std::string& name, const std::string& text, Save how) {
    switch (how) {
    case Save::InPlace: s.write(name, text); break;
    case Save::RenameOver:
        s.write(name + ".new", text);
        ASSERT_EQ(rename(s.path(name + ".new").c_str(), s.path(name).c_str()), 0);
        break;
    case Save::DeleteAndCreate:
        s.remove(name);
        s.write(name, text);
        break;
    }
}

// A PNG of one colour, made by ImageMagick beside the watched folders.
std::string pngOf(const Scratch& s, const Colour& c) {
    char colour[32];
    snprintf(colour, sizeof colour, "xc:rgb(%d,%d,%d)", c.r, c.g, c.b);
    const std::string made = s.path("made.png");
    if (e2e::runCommand({"convert", "-size", "8x8", colour, "PNG32:" + made}) != 0) return "";
    return s.read("made.png");
}

bool logShown(const Image& image) {
    Image::Pixel title = image.at(kLogWindow.right() - 4, kLogWindow.y + 3);
    return near(title, shade::kTitle, 4) || near(title, shade::kTitleActive);
}

// Closed, the preview window's own background shows there again.
bool logGone(const Image& image) {
    return near(image.at(kLogWindow.right() - 4, kLogWindow.y + 3), shade::kWindowBackground, 4);
}

struct Step {
    const char* what;
    const char* file;  // under the scratch folder
    std::string text;
    Save how;
    Colour shown;       // in the preview afterwards
    const char* logged;  // what the log then says (a part of it); "" when it is closed
};

TEST(EditorLiveReload, SavedShadersAndImagesShowWithoutARestart) {
    XServer x;
    Scratch s(3.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    const std::string magenta = pngOf(s, kMagenta), cyan = pngOf(s, kCyan), white = pngOf(s, kWhite);
    ASSERT_FALSE(magenta.empty() || cyan.empty() || white.empty()) << "ImageMagick's convert made no PNG";
    s.write("shaders/main.vlsl", kGridVertex);
    s.write("shaders/main.flsl", fragmentOf(kRed));
    s.write("shaders/SimpleTexture.flsl", kWhiteOverlay);
    s.write("textures/code.png", magenta);
    const Layout layout = compactLayout();
    // Full: the frames drawn while the music plays are whole, so the grid fills the preview.
    s.write("imgui.ini", iniText(layout) + kFullQualityIni);

    Program p(x, s, {"-editor"});
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    const Rect preview = previewImage(layout.preview);
    const int px = preview.x + 200, py = preview.centreY();
    ASSERT_TRUE(e.waitForColour(px, py, kRed, kFrameBound)) << describe(e.picture().at(px, py));
    ASSERT_TRUE(e.click(e.button(kPlaybackButtons, 0), kFrameBound)) << "Pause: " << e.why();
    const Rect playback = fullWidthSlider(layout, kPlaybackSlider);
    const float pausedAt = EditorScreen::fractionOf(e.picture(), playback);
    ASSERT_GE(pausedAt, 0.0f);
    EXPECT_TRUE(logGone(e.picture())) << "no log window while nothing failed";

    const Step steps[] = {
        {"written in place", "shaders/main.flsl", fragmentOf(kGreen), Save::InPlace, kGreen, ""},
        {"a compile error keeps the last picture", "shaders/main.flsl", kBroken, Save::InPlace, kGreen,
         "shaders/main.flsl:2:"},
        {"fixed by renaming a temporary over it", "shaders/main.flsl", fragmentOf(kBlue), Save::RenameOver, kBlue,
         ""},
        {"broken by a rename", "shaders/main.flsl", kBroken, Save::RenameOver, kBlue, "shaders/main.flsl:2:"},
        {"fixed by deleting and creating", "shaders/main.flsl", fragmentOf(kYellow), Save::DeleteAndCreate, kYellow,
         ""},
        {"the shader samples code.png", "shaders/main.flsl", kSampleCode, Save::InPlace, kMagenta, ""},
        {"code.png written in place", "textures/code.png", cyan, Save::InPlace, kCyan, ""},
        {"code.png undecodable", "textures/code.png", "no picture here", Save::InPlace, kCyan,
         "Could not decode textures/code.png: the file is no image of a kind that can be read"},
        {"code.png renamed over", "textures/code.png", white, Save::RenameOver, kWhite, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        save(s, step.file, step.text, step.how);
        Image image;
        if (*step.logged) {
            ASSERT_TRUE(e.waitForPicture(logShown, kFrameBound, &image)) << "the log window never opened";
            EXPECT_TRUE(near(image.at(px, py), step.shown)) << describe(image.at(px, py));
            ASSERT_TRUE(p.running()) << p.errors();
            const char* keep = std::getenv("PD_SHADER_LOG_SCREENSHOT");
            const bool driverLog = std::string(step.logged).rfind("shaders/", 0) == 0;
            if (keep && *keep && driverLog) {
                char id[32];
                snprintf(id, sizeof id, "0x%lx", e.window());
                EXPECT_EQ(x.run({"import", "-window", id, keep}, nullptr, 60), 0);
            }
            // The window's own text, through its "Copy" button and the clipboard.
            const Rect copy = {kLogWindow.x + 8, kLogWindow.y + 27, 36, 19};
            ASSERT_TRUE(e.click(copy, kFrameBound)) << e.why();
            std::string copied;
            ASSERT_EQ(x.run({"xclip", "-o", "-selection", "clipboard"}, &copied, 60), 0);
            EXPECT_NE(copied.find(step.logged), std::string::npos) << copied;
            if (driverLog) {
                EXPECT_EQ(copied.rfind(step.logged, 0), 0u) << "the file and the line first: " << copied;
                EXPECT_NE(copied.find("error"), std::string::npos) << "then the driver's words: " << copied;
            }
            EXPECT_NE(p.errors().find(std::string("Shader Log: ") + copied), std::string::npos)
                << "told on standard error too: " << p.errors();
        } else {
            ASSERT_TRUE(e.waitForPicture(
                [&](const Image& i) { return near(i.at(px, py), step.shown) && logGone(i); }, kFrameBound, &image))
                << describe(image.at(px, py)) << (logGone(image) ? "" : " and the log window still open");
        }
        EXPECT_NEAR(EditorScreen::fractionOf(image, playback), pausedAt, 0.005) << "the playback position moved";
    }
    EXPECT_EQ(p.errors().find("Shader Manager Load"), std::string::npos) << "no message box during a run";
    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    EXPECT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
}

// The inotify instances a process holds, from its open descriptors.
int inotifyInstances(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        char target[256] = "";
        ssize_t n = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, (size_t)n) == "anon_inode:inotify") ++count;
    }
    closedir(dir);
    return count;
}

// Only the editor watches its folders: the player and a capture draw what
// they started with, looked at over their whole run.
TEST(EditorLiveReload, OnlyTheEditorWatches) {
    const struct {
        const char* mode;
        std::vector<std::string> args;
        bool watches;
    } cases[] = {
        {"editor", {"-editor"}, true},
        {"player", {}, false},
        {"capture", {"-capture", "out.mp4", "-fps", "5", "-size", "320x180"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        XServer x;
        Scratch s(3.0);
        ASSERT_TRUE(x.ok()) << x.error();
        ASSERT_TRUE(s.ok()) << s.error();
        Program p(x, s, c.args);
        int most = 0;
        // The editor until its watch appears; the others to their end.
        EXPECT_TRUE(e2e::waitUntil(
            [&] {
                most = std::max(most, inotifyInstances(p.pid()));
                return c.watches ? most > 0 : !p.running();
            },
            kStartBound + kExitBound));
        EXPECT_EQ(most, c.watches ? 1 : 0);
        if (!c.watches) {
            EXPECT_EQ(p.waitForExit(kExitBound), 0) << p.errors();
        }
    }
}

}  // namespace
