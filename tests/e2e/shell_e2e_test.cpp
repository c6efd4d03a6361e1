// The program's shell, end to end: modes, the end of the music, the keys,
// the script read at start-up and the autosave written at the end, and the
// start-up failures. Every test runs the real program on its own X server.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
