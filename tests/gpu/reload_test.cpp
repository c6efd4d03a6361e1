// Shaders, programs and images built again while the program runs, against a
// real GL context: what the frame then draws with, what stays when a build
// fails, and what the reload log says.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/reload_log.h"
#include "gpu/shader_manager.h"
#include "gpu/shader_reload.h"
#include "gpu/texture_manager.h"
#include "gpu/texture_reload.h"
#include "scratch_dir.h"

namespace {

const char* kPlainVertex = "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n";
const char* kOtherVertex = "#version 120\nvoid main() { gl_Position = gl_Vertex * 1.0; }\n";

std::string fragment(const char* colour) {
    return std::string("#version 120\nvoid main() { gl_FragColor = vec4(") + colour + "); }\n";
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// What the program named `name` draws now: a quad over a small viewport, read back.
Rgb drawnBy(const char* name) {
    ErrorText errorText;
    GLuint program = 0;
    if (findProgram(name, &program, errorText)) return {-1, -1, -1};
    glViewport(0, 0, 8, 8);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ep::glUseProgram(program);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    ep::glUseProgram(0);
    unsigned char pixel[4] = {};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

std::string logOf(const char* name) {
    for (const ReloadLogEntry& e : reloadLogEntries())
        if (e.name == name) return e.text;
    return "";
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class ReloadTest : public ::testing::Test {
protected:
    void TearDown() override {
        releaseShaders();
        releaseTextures();
        clearReloadLog();
    }
    ScratchDir dir;
};

// One run of saves, in order; each row says what the frame draws with
// afterwards and what the log holds for the files involved.
TEST_F(ReloadTest, ShadersAndProgramsKeepTheirSlotsAndTheLastGoodObject) {
    ASSERT_TRUE(ScratchDir::write("shaders/a.vlsl", kPlainVertex));
    ASSERT_TRUE(ScratchDir::write("shaders/b.flsl", fragment("1.0, 0.0, 0.0, 1.0")));
    ASSERT_TRUE(ScratchDir::write("shaders/main.gprg", "a.vlsl b.flsl"));
    ASSERT_TRUE(ScratchDir::write("shaders/other.gprg", "b.flsl a.vlsl"));
    ErrorText errorText = "";
    ASSERT_EQ(loadShaders(errorText), 0) << errorText;
    ASSERT_EQ(drawnBy("main.gprg"), (Rgb{255, 0, 0}));
    const int mainSlot = 0;
    ASSERT_STREQ(shaderManager.programs[mainSlot]->name, "main.gprg");

    const struct {
        const char* rule;
        const char* file;     // saved under shaders/ ("" for a folder named `folder`)
        std::string content;
        const char* folder;   // made instead of a file when not null
        bool replaced;        // what reloadShaderFile says
        Rgb drawn;            // by main.gprg afterwards
        bool programChanged;  // main.gprg's program object is a new one
        const char* logged;   // the file whose log entry the row makes or keeps ("" none)
        const char* logEnd;   // how that entry ends, or for a driver's log how it starts: "file:line:" first
    } steps[] = {
        {"a good edit", "b.flsl", fragment("0.0, 0.0, 1.0, 1.0"), nullptr, true, {0, 0, 255}, true, "", ""},
        {"a compile error keeps the last good colour", "b.flsl", "#version 120\nvoid main() { oops }\n", nullptr,
         false, {0, 0, 255}, false, "b.flsl", "shaders/b.flsl:2:"},
        {"fixed: the entry goes", "b.flsl", fragment("0.0, 1.0, 0.0, 1.0"), nullptr, true, {0, 255, 0}, true, "", ""},
        {"a program naming a shader not there yet", "main.gprg", "a.vlsl c.vlsl", nullptr, false, {0, 255, 0},
         false, "main.gprg", "Could not find shader 'c.vlsl'"},
        {"the shader added: the waiting program links, and two vertex stages fail", "c.vlsl", kOtherVertex, nullptr,
         true, {0, 255, 0}, false, "main.gprg", "shaders/main.gprg: "},
        {"the program restored", "main.gprg", "c.vlsl b.flsl", nullptr, true, {0, 255, 0}, true, "", ""},
        {"not a shader or program name", "notes.txt", "hello", nullptr, false, {0, 255, 0}, false, "", ""},
        {"a temporary of a save", "b.flsl.new", "garbage", nullptr, false, {0, 255, 0}, false, "", ""},
        {"a folder named like a shader", "", "", "d.flsl", false, {0, 255, 0}, false, "", ""},
        {"unknown type letter", "x.tlsl", kPlainVertex, nullptr, false, {0, 255, 0}, false, "x.tlsl",
         "IO Error\nUnknown shader type x.tlsl"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.rule);
        const char* name = s.folder ? s.folder : s.file;
        std::string path = std::string("shaders/") + name;
        if (s.folder)
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        else
            ASSERT_TRUE(ScratchDir::write(path, s.content));
        const GLuint before = shaderManager.programs[mainSlot]->program;
        const int programs = shaderManager.programCount;
        EXPECT_EQ(reloadShaderFile(name), s.replaced);
        EXPECT_EQ(drawnBy("main.gprg"), s.drawn);
        ASSERT_STREQ(shaderManager.programs[mainSlot]->name, "main.gprg") << "the program keeps its slot";
        EXPECT_EQ(shaderManager.programs[mainSlot]->program != before, s.programChanged);
        EXPECT_EQ(shaderManager.programCount, programs) << "no program added or lost";
        EXPECT_EQ(drawnBy("other.gprg"), drawnBy("main.gprg")) << "the other program follows its shaders too";
        std::vector<std::string> logged;
        for (const ReloadLogEntry& e : reloadLogEntries()) logged.push_back(e.name);
        const bool driverLog = std::string(s.logEnd).rfind("shaders/", 0) == 0;
        if (*s.logged) {
            EXPECT_EQ(logged, std::vector<std::string>{s.logged});
            if (driverLog)
                EXPECT_EQ(logOf(s.logged).rfind(s.logEnd, 0), 0u) << logOf(s.logged);
            else
                EXPECT_TRUE(endsWith(logOf(s.logged), s.logEnd)) << logOf(s.logged);
        } else {
            EXPECT_TRUE(logged.empty()) << logged.front();
        }
        // The driver's own words follow the file's place.
        if (*s.logged && driverLog) {
            EXPECT_NE(logOf(s.logged).find("error"), std::string::npos);
        }
    }
    ShaderSource* added = nullptr;
    EXPECT_EQ(findShader("c.vlsl", &added, errorText), 0) << "a new shader file joins the table";
}

TEST_F(ReloadTest, ANewProgramFileGetsTheNextSlot) {
    ASSERT_TRUE(ScratchDir::write("shaders/a.vlsl", kPlainVertex));
    ASSERT_TRUE(ScratchDir::write("shaders/b.flsl", fragment("1.0, 1.0, 0.0, 1.0")));
    ASSERT_TRUE(ScratchDir::write("shaders/main.gprg", "a.vlsl b.flsl"));
    ErrorText errorText = "";
    ASSERT_EQ(loadShaders(errorText), 0) << errorText;
    ASSERT_TRUE(ScratchDir::write("shaders/extra.gprg", "a.vlsl b.flsl"));
    EXPECT_TRUE(reloadShaderFile("extra.gprg"));
    ASSERT_EQ(shaderManager.programCount, 2);
    EXPECT_STREQ(shaderManager.programs[1]->name, "extra.gprg");
    EXPECT_EQ(drawnBy("extra.gprg"), (Rgb{255, 255, 0}));
    EXPECT_TRUE(reloadLogEntries().empty());
}

void writeColourPng(const char* path, int width, int height, const uint8_t rgba[4]) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), rgba, rgba + 4);
    mkdir("textures", 0755);
    ASSERT_TRUE(stbi_write_png(path, width, height, 4, bytes.data(), width * 4)) << path;
}

// Level 0 as the GL holds it (the mipmap builder scales other sizes to powers of two).
std::vector<uint8_t> levelZeroOf(GLuint texture) {
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> bytes((size_t)width * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

TEST_F(ReloadTest, ImagesAreDecodedAgainIntoTheSameTexture) {
    const uint8_t red[4] = {255, 0, 0, 255};
    writeColourPng("textures/code.png", 2, 2, red);
    ErrorText errorText = "";
    ASSERT_EQ(loadTextures(errorText), 0) << errorText;
    const GLuint code = textureManager.textures[4];
    const int32_t count = textureManager.count;

    const uint8_t halfBlue[4] = {0, 0, 200, 128};
    const uint8_t green[4] = {0, 255, 0, 255};
    const struct {
        const char* rule;
        const uint8_t* colour;  // null: bytes that are no image
        int width, height;
        bool replaced;
        std::vector<uint8_t> pixel;  // level 0's first pixel afterwards
        int shownWidth, shownHeight;
        const char* logged;  // the entry's start, "" for none
    } steps[] = {
        {"another size and colour: premultiplied", halfBlue, 4, 3, true, {0, 0, 100, 128}, 4, 3, ""},
        {"undecodable: the old texture stays", nullptr, 0, 0, false, {0, 0, 100, 128}, 4, 3,
         "Could not decode textures/code.png: the file is no image of a kind that can be read (unknown image type)"},
        {"fixed: the entry goes", green, 1, 1, true, {0, 255, 0, 255}, 1, 1, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.rule);
        if (s.colour)
            writeColourPng("textures/code.png", s.width, s.height, s.colour);
        else
            ASSERT_TRUE(ScratchDir::write("textures/code.png", "no image here"));
        EXPECT_EQ(reloadTextureFile("code.png"), s.replaced);
        GLuint found = 0;
        ASSERT_EQ(findTexture("code.png", &found, errorText), 0);
        EXPECT_EQ(found, code) << "the same texture object under the same name";
        EXPECT_EQ(textureManager.count, count);
        EXPECT_EQ(textureManager.widths[4], s.shownWidth);
        EXPECT_EQ(textureManager.heights[4], s.shownHeight);
        std::vector<uint8_t> pixels = levelZeroOf(code);
        ASSERT_GE(pixels.size(), 4u);
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), s.pixel);
        if (*s.logged) {
            ASSERT_EQ(reloadLogEntries().size(), 1u);
            EXPECT_EQ(reloadLogEntries()[0].name, "code.png");
            EXPECT_EQ(reloadLogEntries()[0].text.rfind(s.logged, 0), 0u) << reloadLogEntries()[0].text;
        } else {
            EXPECT_TRUE(reloadLogEntries().empty());
        }
    }

    // A new image gets the next entry; other names and folders are left alone.
    writeColourPng("textures/new.png", 1, 1, green);
    EXPECT_TRUE(reloadTextureFile("new.png"));
    EXPECT_EQ(textureManager.count, count + 1);
    EXPECT_STREQ(textureManager.names[count], "new.png");
    ASSERT_TRUE(ScratchDir::write("textures/readme.txt", "x"));
    ASSERT_EQ(mkdir("textures/folder.png", 0755), 0);
    EXPECT_FALSE(reloadTextureFile("readme.txt"));
    EXPECT_FALSE(reloadTextureFile("folder.png"));
    EXPECT_FALSE(reloadTextureFile("gone.png"));
    EXPECT_EQ(textureManager.count, count + 1);
    EXPECT_TRUE(reloadLogEntries().empty());
}

}  // namespace
