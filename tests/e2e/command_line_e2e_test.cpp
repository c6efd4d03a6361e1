// The command line end to end, with no display: "--help" prints the usage
// and ends with status 0; an argument the program does not know is refused
// with one line and status 2, before any window is tried (without a display
// that try would end in the window failure's message and status 0) and
// before any file is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

TEST(CommandLine, HelpAndUnknownArgumentsAnswerBeforeAnyWindow) {
    e2e::Scratch s(0.0);
    ASSERT_TRUE(s.ok()) << s.error();
    const std::vector<std::string> before = s.list();
    const std::string errors = s.path("../stderr-line.txt");
    const std::string refused =
        "particle-demo: unknown argument \"-editr\" (particle-demo --help shows the usage)\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* printed;  // a part of standard output ("" none)
        std::string said;     // standard error, whole
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: particle-demo", ""},
        {{"-h"}, 0, "-capture FILE", ""},
        {{"-editor", "--help"}, 0, "Ctrl+S", ""},
        {{"-editr"}, 2, "", refused},
        {{"-loop", "-editr", "-Editor"}, 2, "", refused},
        {{"-editor", "script.txt"}, 2, "",
         "particle-demo: unknown argument \"script.txt\" (particle-demo --help shows the usage)\n"},
        // Known: it goes on to open its window, which fails here with the usual message.
        {{"x-editorx"}, 0, "", "error: window_init()!\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        std::vector<std::string> argv = {"bash", "-c", "cd \"$PD_DIR\" && exec \"$0\" \"$@\" 2>\"$PD_ERRORS\"",
                                         e2e::programPath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string printed;
        const int status = e2e::runCommand(argv, &printed, 60,
                                           {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
                                            "PD_DIR=" + s.dir(), "PD_ERRORS=" + errors});
        EXPECT_EQ(status, c.status) << line;
        if (*c.printed) {
            EXPECT_NE(printed.find(c.printed), std::string::npos) << line << ":\n" << printed;
        } else {
            EXPECT_EQ(printed, "") << line;
        }
        EXPECT_EQ(s.read("../stderr-line.txt"), c.said) << line;
        EXPECT_EQ(s.list(), before) << line << ": nothing written in the working folder";
    }
}

}  // namespace
