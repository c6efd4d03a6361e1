/*
 * Tests the shell's plain rules, each as a table of cases run through the function under test: how
 * the arguments are joined and which modes the joined line switches on, when the music counts as
 * over, and how OpenGL functions the driver lacks are reported. The tests share no state. The
 * entry-point tests read the global names table, so the indices in their cases depend on the order
 * pinned by the last test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "app/main_loop.h"
#include "gpu/gl_entry_points.h"

namespace {

// joinCommandLine drops the program name and joins the rest with single spaces. readCommandLine
// then looks for "-editor" and "-loop" anywhere in that line, so a match can sit inside a longer
// word ("x-editorx") but cannot span the joining space.
TEST(CommandLine, ModesAreCaseSensitiveSubstringsOfTheJoinedArguments) {
    struct Case {
        std::vector<const char*> argv;  // without the program name
        const char* joined;
        bool editor;
        bool loop;
    };
    const Case cases[] = {
        {{}, "", false, false},
        {{"-editor"}, "-editor", true, false},
        {{"-loop"}, "-loop", false, true},
        {{"-loop", "-editor"}, "-loop -editor", true, true},
        {{"x-editorx", "--looping"}, "x-editorx --looping", true, true},  // inside longer words
        {{"-Editor", "-LOOP"}, "-Editor -LOOP", false, false},            // other capitals switch nothing
        {{"-", "editor", "-lo", "op"}, "- editor -lo op", false, false},  // the joining space breaks a word
        {{"a-edi", "tor"}, "a-edi tor", false, false},
        {{"editor", "loop"}, "editor loop", false, false},  // the dash belongs to the word
    };
    for (const Case& c : cases) {
        // The program name is prepended only to be left out again: no case's joined line contains
        // "particle-demo".
        std::vector<const char*> argv = {"particle-demo"};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        std::string line = joinCommandLine((int)argv.size(), argv.data());
        EXPECT_EQ(line, c.joined);
        CommandLineModes modes = readCommandLine(line);
        EXPECT_EQ(modes.editorMode, c.editor) << c.joined;
        EXPECT_EQ(modes.loopMode, c.loop) << c.joined;
    }
}

// reachedEndOfMusic is true once time is at or past length minus the margin. For 183.5 s the limit
// is 183.29999999702, so 183.3 ends but 183.29999999 does not. A length of 0.2 puts the limit
// about 3e-9 below zero, so time 0 already ends, while -1 s before a 3 s piece does not.
TEST(EndOfMusic, MarginIsTheSinglePrecisionFifthSubtractedInDoublePrecision) {
    // 0.2f is 0.20000000298023224 as a double: the limit for 3 s lies
    // 3e-9 below 2.8, and for 183.5 s below 183.3 by the same.
    const double margin = 0.20000000298023224;
    struct Case {
        double time;
        double length;
        bool ends;
    };
    const Case cases[] = {
        {0.0, 3.0, false},
        {2.79, 3.0, false},
        {3.0 - margin, 3.0, true},                   // exactly at the limit
        {std::nextafter(3.0 - margin, 0.0), 3.0, false},  // one step before it
        {2.8, 3.0, true},                            // 2.8 itself is past the 32-bit margin
        {2.7999999985, 3.0, true},
        {2.7999999960, 3.0, false},
        {183.3, 183.5, true},
        {183.29999999, 183.5, false},
        {5.0, 3.0, true},      // past the end
        {0.0, 0.0, true},      // no music: the first frame is the last
        {0.0, 0.2, true},      // shorter than the margin
        {-1.0, 3.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reachedEndOfMusic(c.time, c.length), c.ends) << c.time << " of " << c.length;
}

// The names come out in table order, not in the order the case lists them: missing {25, 0, 12}
// prints index 0, then 12, then 25. The header counts the missing functions out of
// kGLEntryPointCount. The result is -1 when any is missing and 0 otherwise.
TEST(GLEntryPoints, MissingOnesAreNamedInTableOrder) {
    int dummy = 0;
    // Any non-null address counts as found; dummy exists only so the pointer is not null.
    void* const found = &dummy;
    struct Case {
        std::vector<int> missing;  // indices into the names table
        const char* expected;      // the whole message, "" when nothing is missing
    };
    const Case cases[] = {
        {{}, ""},
        {{18}, "The OpenGL driver lacks 1 of the 28 functions this program needs:\nglGenVertexArrays"},
        {{25, 0, 12},
         "The OpenGL driver lacks 3 of the 28 functions this program needs:\nglCreateShader\nglActiveTexture\n"
         "glBufferSubData"},
    };
    for (const Case& c : cases) {
        std::vector<void*> addresses(kGLEntryPointCount, found);
        for (int i : c.missing) addresses[i] = nullptr;
        // The buffer starts as "stale", and its content is checked only when something is missing,
        // so nothing is asserted about the message when every function is present.
        char text[4096] = "stale";
        int result = reportMissingEntryPoints(addresses.data(), glEntryPointNames, kGLEntryPointCount, text,
                                              sizeof text);
        EXPECT_EQ(result, c.missing.empty() ? 0 : -1);
        if (!c.missing.empty()) {
            EXPECT_STREQ(text, c.expected);
        }
    }
}

// With every function missing the message is far longer than any of these sizes. It must be cut to
// size - 1 characters plus the terminator; a size of 1 leaves an empty string. The eight extra '#'
// bytes show any write past the bound.
TEST(GLEntryPoints, AllMissingStaysWithinTheBuffer) {
    std::vector<void*> none(kGLEntryPointCount, nullptr);
    for (unsigned size : {1u, 16u, 80u, 200u}) {
        std::vector<char> text(size + 8, '#');
        EXPECT_EQ(reportMissingEntryPoints(none.data(), glEntryPointNames, kGLEntryPointCount, text.data(), size),
                  -1);
        EXPECT_EQ(strlen(text.data()), size - 1) << "filled to the bound, terminated";
        for (unsigned i = size; i < text.size(); ++i) ASSERT_EQ(text[i], '#') << "wrote past " << size;
    }
    // With room for all of it, every name is there once.
    char text[4096];
    reportMissingEntryPoints(none.data(), glEntryPointNames, kGLEntryPointCount, text, sizeof text);
    // Each name in the message follows a newline, so searching for "\n" plus the name finds it at
    // the start of its own line.
    for (const char* name : glEntryPointNames)
        EXPECT_NE(strstr(text, (std::string("\n") + name).c_str()), nullptr) << name;
}

// The other tests' indices rely on this order: 18 is glGenVertexArrays, 25 is glBufferSubData, 0
// is glCreateShader.
TEST(GLEntryPoints, TheNamesTableHoldsTheOriginalTwentySixThenTheLinkQueries) {
    const char* expected[kGLEntryPointCount] = {
        "glCreateShader",     "glCreateProgram",      "glShaderSource",     "glCompileShader",
        "glAttachShader",     "glLinkProgram",        "glUseProgram",       "glTexImage3D",
        "glGetShaderiv",      "glGetShaderInfoLog",   "glDeleteProgram",    "glDeleteShader",
        "glActiveTexture",    "glGetUniformLocation", "glUniform1i",        "glUniform1f",
        "glMultiTexCoord2f",  "glUniformMatrix4fv",   "glGenVertexArrays",  "glBindVertexArray",
        "glGenBuffers",       "glBindBuffer",         "glBufferData",       "glVertexAttribPointer",
        "glEnableVertexAttribArray", "glBufferSubData", "glGetProgramiv", "glGetProgramInfoLog"};
    for (int i = 0; i < kGLEntryPointCount; ++i) EXPECT_STREQ(glEntryPointNames[i], expected[i]) << i;
}

}  // namespace
