// The words a user reads when a shader or an image fails to build: the
// driver's log put "file:line:" first, and the image decoder's words made plain.
#include <gtest/gtest.h>

#include <string>

#include "gpu/compiler_style_log.h"
#include "gpu/image_failure.h"

namespace {

TEST(CompilerStyleLog, TheFileAndTheDriversLineComeFirst) {
    const struct {
        const char* rule;
        const char* path;
        const char* message;  // as start-up shows it
        const char* log;      // as the Shader Log shows it
    } cases[] = {
        {"Mesa's source:line(column)", "shaders/main.flsl",
         "0:12(5): error: syntax error, unexpected NEW_IDENTIFIER\n\nmain.flsl",
         "shaders/main.flsl:12:5: error: syntax error, unexpected NEW_IDENTIFIER"},
        {"every line of the log its own place", "shaders/a.vlsl",
         "0:3(1): error: `x' undeclared\n0:7(14): warning: unused\na.vlsl",
         "shaders/a.vlsl:3:1: error: `x' undeclared\nshaders/a.vlsl:7:14: warning: unused"},
        {"source(line) : without a column", "shaders/b.flsl", "0(4) : error C0000: syntax error\nb.flsl",
         "shaders/b.flsl:4: error C0000: syntax error"},
        {"a link log names no line", "shaders/main.gprg", "error: vertex shader lacks `main'\nmain.gprg",
         "shaders/main.gprg: error: vertex shader lacks `main'"},
        {"an empty log still names the file", "shaders/c.flsl", "\nc.flsl", "shaders/c.flsl: the driver gave no log"},
        {"no driver log: left as it is", "shaders/x.tlsl", "IO Error\nUnknown shader type x.tlsl",
         "IO Error\nUnknown shader type x.tlsl"},
        {"a message naming another file is no log of this one", "shaders/main.gprg",
         "Could not find shader 'c.vlsl'", "Could not find shader 'c.vlsl'"},
        {"numbers that are no place stay text", "shaders/d.flsl", "12 errors\nd.flsl", "shaders/d.flsl: 12 errors"},
    };
    for (const auto& c : cases) EXPECT_EQ(compilerStyleLog(c.path, c.message), c.log) << c.rule;
}

TEST(ImageFailure, TheDecodersWordFollowsPlainWords) {
    const struct {
        const char* word;
        const char* said;
    } cases[] = {
        {"outofdata", "the file ends early (outofdata)"},
        {"unknown image type", "the file is no image of a kind that can be read (unknown image type)"},
        {"bad png sig", "the file is no PNG image (bad png sig)"},
        {"bad IHDR len", "the image data is damaged (bad IHDR len)"},
        {"zlib corrupt", "the image data is damaged (zlib corrupt)"},
        {"something new", "something new"},
        {nullptr, "unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(plainImageFailure(c.word), c.said) << (c.word ? c.word : "(none)");
}

}  // namespace
