// The program's shell, end to end: modes, the end of the music, the keys,
// the script read at start-up and the autosave written at the end, and the
// start-up failures. Every test runs the real program on its own X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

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

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
    enum class End { Escape, CloseRequest };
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
        } else {
            ASSERT_TRUE(x.requestClose(w));
        }
        EXPECT_EQ(p.waitForExit(kExitBound), 0) << c.name;
        EXPECT_EQ(s.read("script.autosave.txt"), e2e::scriptText(c.expected, c.autosaveBefore ? 0.75f : 0.5f))
            << c.name;
        EXPECT_EQ(s.read("script.txt"), script) << c.name << ": script.txt is never written at the end";
        EXPECT_TRUE(s.exists("imgui.ini")) << c.name << ": an editor run keeps its window placement";
    }
}

}  // namespace
