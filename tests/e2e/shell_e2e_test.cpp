// The program's shell, end to end: modes, the end of the music, the keys,
// the script read at start-up and the autosave written at the end, and the
// start-up failures. Every test runs the real program on its own X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "file_text.h"

namespace {

using e2e::Program;
using e2e::Scratch;
using e2e::XServer;

// Bounds, all generous: start-up makes a 115 MB cloud and frames take about
// a third of a second on the software renderer.
const double kStartBound = 120;
const double kExitBound = 60;

#define ASSERT_READY(x, s)                        \
    ASSERT_TRUE((x).ok()) << (x).error();         \
    ASSERT_TRUE((s).ok()) << (s).error()

// A script as a person might type it: one line per keyframe, single spaces, short numbers.
std::string looseScript(const std::vector<float>& times, float value) {
    std::string text = std::to_string(times.size()) + "\n";
    char number[32];
    for (float t : times) {
        snprintf(number, sizeof number, "%g", t);
        text += number;
        for (int i = 0; i < 18; ++i) {
            snprintf(number, sizeof number, " %g", value);
            text += number;
        }
        text += "\n";
    }
    return text;
}

// Start-up failures end the run with status 0, a message, and no file written.
TEST(StartUpFailure, NoDisplayEndsWithTheWindowMessage) {
    Scratch s(3.0);
    ASSERT_TRUE(s.ok()) << s.error();
    const std::vector<std::string> before = s.list();
    struct Case {
        const char* name;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {"no DISPLAY at all", {"DISPLAY=", "WAYLAND_DISPLAY="}},
        {"a DISPLAY nobody serves", {"DISPLAY=:987", "WAYLAND_DISPLAY="}},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"", "-editor"}) {
            std::string output;
            std::vector<std::string> env = c.env;
            env.push_back("SDL_AUDIODRIVER=dummy");
            // Through a shell so that the program runs in the scratch folder.
            std::string command = "cd '" + s.dir() + "' && exec '" + e2e::programPath() + "' " + mode + " 2>&1";
            int status = e2e::runCommand({"sh", "-c", command}, &output, kExitBound, env);
            EXPECT_EQ(status, 0) << c.name << " " << mode;
            EXPECT_TRUE(contains(output, "error: window_init()!")) << c.name << " " << mode << ":\n" << output;
            EXPECT_EQ(s.list(), before) << c.name << " " << mode << ": wrote a file";
        }
    }
}

TEST(StartUpFailure, ShaderFailureShowsItsBoxAndWritesNothing) {
    XServer x;
    Scratch s(3.0);
    ASSERT_READY(x, s);
    // No shader at all is a shader manager failure.
    e2e::runCommand({"rm", "-rf", s.path("shaders")});
    e2e::runCommand({"mkdir", s.path("shaders")});
    s.write("script.autosave.txt", e2e::scriptText({0.0f, 1.0f, 3.0f}));
    const std::vector<std::string> before = s.list();
    const std::string autosave = s.read("script.autosave.txt");

    Program p(x, s, {"-editor"});
    ASSERT_TRUE(x.answerMessageBox("Shader Manager Load", kStartBound)) << p.errors();
    EXPECT_EQ(p.waitForExit(kExitBound), 0);
    EXPECT_TRUE(contains(p.errors(), "Shader Manager Load: ")) << p.errors();
    EXPECT_EQ(s.list(), before) << "no autosave, no imgui.ini after a start-up failure";
    EXPECT_EQ(s.read("script.autosave.txt"), autosave);
}

// The texture manager's failures stop start-up with their box; with 60
// images (the demo's and copies) start-up goes on.
TEST(StartUpFailure, TextureFailureShowsItsBoxAndWritesNothing) {
    struct Case {
        const char* name;
        int images;           // the demo's images plus copies up to this many; 0 empties the folder
        const char* message;  // null: start-up succeeds
    };
    const Case cases[] = {
        {"a folder with no image", 0, "There are no textures in textures/"},
        {"61 images", 61, "Too many textures."},
        {"60 images", 60, nullptr},
    };
    for (const Case& c : cases) {
        XServer x;
        Scratch s(3.0);
        ASSERT_READY(x, s);
        std::string fill = c.images == 0 ? "rm -f textures/*.png"
                                         : "n=$(ls textures/*.png | wc -l); while [ $n -lt " +
                                               std::to_string(c.images) +
                                               " ]; do cp textures/code.png textures/copy$n.png; n=$((n+1)); done";
        ASSERT_EQ(e2e::runCommand({"sh", "-c", "cd '" + s.dir() + "' && " + fill}), 0) << c.name;
        const std::vector<std::string> before = s.list();

        Program p(x, s, {"-editor"});
        if (!c.message) {
            unsigned long w = p.waitForWindow(kStartBound);
            ASSERT_NE(w, 0u) << c.name << "\n" << p.errors();
            ASSERT_TRUE(x.focus(w));
            ASSERT_TRUE(x.key("Escape"));
            EXPECT_EQ(p.waitForExit(kExitBound), 0) << c.name;
            EXPECT_FALSE(contains(p.errors(), "Texture Manager Load")) << c.name << "\n" << p.errors();
            continue;
        }
        ASSERT_TRUE(x.answerMessageBox("Texture Manager Load", kStartBound)) << c.name << "\n" << p.errors();
        EXPECT_EQ(p.waitForExit(kExitBound), 0) << c.name;
        EXPECT_TRUE(contains(p.errors(), "Texture Manager Load: ")) << c.name << "\n" << p.errors();
        EXPECT_TRUE(contains(p.errors(), c.message)) << c.name << "\n" << p.errors();
        EXPECT_EQ(s.list(), before) << c.name << ": no autosave, no imgui.ini after a start-up failure";
    }
}

// Failures the loaders once let pass stop start-up under their box, with a
// text that names what is wrong.
TEST(StartUpFailure, AnOldDriverAndAProgramThatDoesNotLinkAreTold) {
    const struct {
        const char* rule;
        std::vector<std::string> env;
        const char* programFile;  // "shaders/main.gprg" instead of the demo's, when not null
        const char* caption;
        std::vector<const char*> told;  // parts of the box's text
    } cases[] = {
        {"a driver of OpenGL 2.1 and GLSL 1.20",
         {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120"},
         nullptr,
         "OpenGL Entry Points",
         {"The OpenGL driver lacks what this program needs:\nOpenGL 3.0 (the driver offers 2.1",
          "\nGLSL 3.30, for shaders/main.flsl (the driver offers 1.20)"}},
        {"two vertex stages in one program", {}, "SimpleTexture.vlsl main.vlsl", "Shader Manager Load",
         {"error", "\nmain.gprg\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        XServer x;
        Scratch s(3.0);
        ASSERT_READY(x, s);
        if (c.programFile) s.write("shaders/main.gprg", c.programFile);
        Program p(x, s, {"-editor"}, c.env);
        ASSERT_TRUE(x.answerMessageBox(c.caption, kStartBound)) << p.errors();
        EXPECT_EQ(p.waitForExit(kExitBound), 0);
        const std::string errors = p.errors();
        EXPECT_TRUE(contains(errors, std::string(c.caption) + ": ")) << errors;
        for (const char* part : c.told) EXPECT_TRUE(contains(errors, part)) << part << " in " << errors;
        EXPECT_FALSE(s.exists("script.autosave.txt")) << "a start-up failure writes no autosave";
    }
}

// ---- the end of the music, both modes ----

TEST(EndOfMusic, PlayerQuitsBeforeTheEndAndWritesNothing) {
    XServer x;
    Scratch s(3.0);
    ASSERT_READY(x, s);
    const std::vector<std::string> before = s.list();
    Program p(x, s);
    ASSERT_NE(p.waitForWindow(kStartBound), 0u) << p.errors();
    // The window comes before the music starts, so the 3 s play after this.
    const double shown = e2e::now();
    EXPECT_EQ(p.waitForExit(kStartBound), 0) << p.errors();
    EXPECT_GE(e2e::now() - shown, 2.7) << "quit before the music played";
    EXPECT_EQ(s.list(), before) << "a player run writes no script and no imgui.ini";
}

TEST(EndOfMusic, LoopAndEditorKeepRunningPastTheEnd) {
    struct Case {
        std::vector<std::string> args;
        bool autosave;
    };
    const Case cases[] = {
        {{"-loop"}, false},
        {{"-editor"}, true},
        {{"x-editory", "--loops"}, true},  // found inside longer words too
    };
    for (const Case& c : cases) {
        XServer x;
        Scratch s(2.0);
        ASSERT_READY(x, s);
        Program p(x, s, c.args);
        unsigned long w = p.waitForWindow(kStartBound);
        ASSERT_NE(w, 0u) << p.errors();
        // Three lengths of music after the window came: it must have looped.
        EXPECT_FALSE(e2e::waitUntil([&] { return !p.running(); }, 6.0)) << c.args[0] << " ended:\n" << p.errors();
        ASSERT_TRUE(x.focus(w));
        ASSERT_TRUE(x.key("Escape"));
        EXPECT_EQ(p.waitForExit(kExitBound), 0) << c.args[0];
        EXPECT_EQ(s.exists("script.autosave.txt"), c.autosave) << c.args[0];
    }
}

// ---- the script read at start-up, the autosave written at the end ----

TEST(Autosave, EditorReadsTheAutosaveAndRewritesItAtEveryOrderlyEnd) {
    enum class End { Escape, CloseRequest, DestroyedByAnotherClient };
    struct Case {
        const char* name;
        End end;
        bool autosaveBefore;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"Escape, autosave present", End::Escape, true, {0.0f, 0.5f, 1.25f, 3.0f}},
        {"close request, autosave present", End::CloseRequest, true, {0.0f, 0.5f, 1.25f, 3.0f}},
        {"Escape, no autosave: the two defaults", End::Escape, false, {0.0f, 3.0f}},
        {"window destroyed by another client", End::DestroyedByAnotherClient, true, {0.0f, 1.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        XServer x;
        Scratch s(3.0);
        ASSERT_READY(x, s);
        // script.txt must not be the one read: its times differ.
        s.write("script.txt", e2e::scriptText({0.0f, 2.0f, 3.0f}, 0.25f));
        const std::string script = s.read("script.txt");
        // Written loosely (spaces, short numbers), so the program's rewrite shows.
        if (c.autosaveBefore) s.write("script.autosave.txt", looseScript(c.expected, 0.75f));
        Program p(x, s, {"-editor"});
        unsigned long w = p.waitForWindow(kStartBound);
        ASSERT_NE(w, 0u) << c.name << p.errors();
        if (c.end == End::Escape) {
            ASSERT_TRUE(x.focus(w));
            ASSERT_TRUE(x.key("Escape"));
        } else if (c.end == End::CloseRequest) {
            ASSERT_TRUE(x.requestClose(w));
        } else {
            ASSERT_TRUE(x.destroyWindow(w));
        }
        EXPECT_EQ(p.waitForExit(kExitBound), 0) << c.name << "\n" << p.errors();
        EXPECT_EQ(s.read("script.autosave.txt"), e2e::scriptText(c.expected, c.autosaveBefore ? 0.75f : 0.5f))
            << c.name;
        EXPECT_EQ(s.read("script.txt"), script) << c.name << ": script.txt is never written at the end";
        EXPECT_TRUE(s.exists("imgui.ini")) << c.name << ": an editor run keeps its window placement";
    }
}

// ---- the keys ----

// B seeks to the selected keyframe's time; M and N move the selection. In
// the player, a seek into the last 0.2 s of the music ends the run at the
// next frame, so each row's keys either reach the keyframe at 39.9 s (the run
// ends within moments) or do not (it would go on for 40 s of music).
TEST(ShortcutKeys, SelectionAndJumpSeenThroughTheEndOfTheMusic) {
    struct Case {
        const char* name;
        std::vector<float> times;
        std::vector<const char*> keys;  // each typed on its own, in order
        const char* holdKey;            // held long enough to repeat, before the keys
    };
    const Case cases[] = {
        {"B jumps to keyframe 0", {39.9f, 40.0f}, {"b"}, nullptr},
        {"M selects the next keyframe", {0.0f, 39.9f, 40.0f}, {"m", "b"}, nullptr},
        {"N on the first keyframe stays there", {0.0f, 39.9f, 40.0f}, {"n", "m", "b"}, nullptr},
        {"M on the last keyframe stays there", {0.0f, 0.0f, 39.9f}, {"m", "m", "m", "m", "b"}, nullptr},
        {"N after M goes back", {39.9f, 0.0f, 40.0f}, {"m", "n", "b"}, nullptr},
        {"Alt+M selects nothing", {39.9f, 0.0f, 40.0f}, {"alt+m", "b"}, nullptr},
        {"a held M repeats", {0, 0, 0, 0, 0, 0, 0, 0, 39.9f, 40.0f}, {"b"}, "m"},
    };
    for (const Case& c : cases) {
        XServer x;
        Scratch s(40.0);
        ASSERT_READY(x, s);
        s.write("script.txt", e2e::scriptText(c.times));
        Program p(x, s);
        unsigned long w = p.waitForWindow(kStartBound);
        ASSERT_NE(w, 0u) << c.name << p.errors();
        ASSERT_TRUE(x.focus(w)) << c.name;
        if (c.holdKey) {
            // Held for 2.5 s: the server's auto-repeat sends a key-down every 40 ms after 660 ms.
            ASSERT_TRUE(x.keyDown(c.holdKey));
            e2e::waitUntil([] { return false; }, 2.5);
            ASSERT_TRUE(x.keyUp(c.holdKey));
        }
        for (const char* key : c.keys) ASSERT_TRUE(x.key(key)) << c.name;
        const double typed = e2e::now();
        // The music started after the keys were queued, so without the jump
        // the run would last another 39.8 s at least.
        EXPECT_EQ(p.waitForExit(30), 0) << c.name << ": did not end early\n" << p.errors();
        EXPECT_LT(e2e::now() - typed, 30) << c.name;
    }
}

TEST(ShortcutKeys, SpacePausesAndResumes) {
    XServer x;
    Scratch s(3.0);
    ASSERT_READY(x, s);
    Program p(x, s);
    unsigned long w = p.waitForWindow(kStartBound);
    ASSERT_NE(w, 0u) << p.errors();
    ASSERT_TRUE(x.focus(w));
    ASSERT_TRUE(x.key("space"));
    // Paused near 0: still running long after the 3 s of music.
    EXPECT_FALSE(e2e::waitUntil([&] { return !p.running(); }, 10.0)) << "the music did not pause";
    ASSERT_TRUE(x.key("space"));
    const double resumed = e2e::now();
    EXPECT_EQ(p.waitForExit(kExitBound), 0) << "the music did not resume";
    EXPECT_GE(e2e::now() - resumed, 2.0) << "resumed from near the start, not the end";
}

}  // namespace
