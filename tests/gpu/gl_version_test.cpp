// The version check that stands in for the entry-point check under GLX,
// where every name gets an address.
#include <gtest/gtest.h>

#include <string>

#include "common/error_text.h"
#include "gpu/gl_version_check.h"
#include "scratch_dir.h"

namespace {

TEST(GLVersions, ReadFromTheDriversStrings) {
    const struct {
        const char* text;
        int version;
    } cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 405},
        {"3.0 Mesa 22.3.6", 300},
        {"2.1 Mesa 22.3.6", 201},
        {"4.50", 450},
        {"1.30", 130},
        {"OpenGL ES 3.2 Mesa 22.3.6", 302},
        {"OpenGL ES GLSL ES 3.20", 320},
        {"", -1},
        {"Mesa", -1},
        {nullptr, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(parseGLVersion(c.text), c.version) << (c.text ? c.text : "null");
}

TEST(GLVersions, WhatIsMissingIsNamedWithWhatTheDriverOffers) {
    const struct {
        const char* rule;
        const char* gl;
        const char* glsl;
        int glslNeeded;
        const char* message;  // "" when enough
    } cases[] = {
        {"both enough", "4.5 (Compatibility Profile) Mesa", "4.50", 330, ""},
        {"exactly enough", "3.0 Mesa", "3.30", 330, ""},
        {"no shader states a version", "3.0 Mesa", "1.10", 0, ""},
        {"OpenGL too old", "2.1 Mesa 22.3.6", "4.50", 330,
         "The OpenGL driver lacks what this program needs:\nOpenGL 3.0 (the driver offers 2.1 Mesa 22.3.6)"},
        {"GLSL too old", "3.1 Mesa", "1.40", 330,
         "The OpenGL driver lacks what this program needs:\nGLSL 3.30, for shaders/main.vlsl (the driver offers 1.40)"},
        {"both too old", "2.1 Mesa", "1.20", 130,
         "The OpenGL driver lacks what this program needs:\nOpenGL 3.0 (the driver offers 2.1 Mesa)\n"
         "GLSL 1.30, for shaders/main.vlsl (the driver offers 1.20)"},
        {"no strings at all", nullptr, nullptr, 120,
         "The OpenGL driver lacks what this program needs:\nOpenGL 3.0 (the driver offers none)\n"
         "GLSL 1.20, for shaders/main.vlsl (the driver offers none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ErrorText text = "";
        EXPECT_EQ(checkGLVersions(c.gl, c.glsl, c.glslNeeded, "shaders/main.vlsl", text, sizeof text),
                  *c.message ? -1 : 0);
        EXPECT_STREQ(text, c.message);
    }
}

TEST(GLVersions, TheShadersNeedTheirHighestStatedVersion) {
    ScratchDir dir;
    ASSERT_TRUE(ScratchDir::write("shaders/a.vlsl", "#version 120\nvoid main() {}\n"));
    ASSERT_TRUE(ScratchDir::write("shaders/b.flsl", "// a comment first\n  #version 330 compatibility\n"));
    ASSERT_TRUE(ScratchDir::write("shaders/c.flsl", "#version 330\n"));
    ASSERT_TRUE(ScratchDir::write("shaders/d.glsl", "void main() {}\n"));
    ASSERT_TRUE(ScratchDir::write("shaders/notes.txt", "#version 460\n"));
    std::string file;
    EXPECT_EQ(shaderLanguageNeeded(&file), 330);
    EXPECT_EQ(file, "shaders/b.flsl") << "the first file that asks for the most";

    ScratchDir empty;
    EXPECT_EQ(shaderLanguageNeeded(&file), 0);
    EXPECT_EQ(file, "");
}

}  // namespace
