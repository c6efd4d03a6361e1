// The shader manager against a real GL context, over small "shaders/"
// folders written into a scratch directory for each case.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "platform/window.h"
#include "scratch_dir.h"

namespace {

const std::string kVertex = "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n";
const std::string kFragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
const std::string kGeometry =
    "#version 150\nlayout(points) in;\nlayout(points, max_vertices = 1) out;\n"
    "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n";

struct File {
    std::string name;  // under shaders/
    std::string content;
    bool dangling;  // a link to nothing: listed, but cannot be opened
};

File source(const std::string& name, const std::string& text) { return {name, text, false}; }
File dangling(const std::string& name) { return {name, "", true}; }

// `text` grown to exactly `size` bytes by a comment before its last line,
// so that the part the compiler needs stands at the very end.
std::string padded(const std::string& head, const std::string& tail, size_t size) {
    std::string text = head + "//";
    text.append(size - head.size() - tail.size() - 3, 'x');
    return text + "\n" + tail;
}

void lay(const std::vector<File>& files) {
    mkdir("shaders", 0755);
    for (const File& f : files) {
        std::string path = "shaders/" + f.name;
        if (f.dangling)
            ASSERT_EQ(symlink("nowhere", path.c_str()), 0) << path;
        else
            ASSERT_TRUE(ScratchDir::write(path, f.content)) << path;
    }
}

GLint shaderParameter(GLuint shader, GLenum name) {
    GLint value = -1;
    ep::glGetShaderiv(shader, name, &value);
    return value;
}

std::vector<GLuint> attachedShaders(GLuint program) {
    auto getAttached = (PFNGLGETATTACHEDSHADERSPROC)glProcAddress("glGetAttachedShaders");
    GLuint shaders[8] = {};
    GLsizei count = 0;
    getAttached(program, 8, &count, shaders);
    return std::vector<GLuint>(shaders, shaders + count);
}

class ShaderManagerTest : public ::testing::Test {
protected:
    void TearDown() override { releaseShaders(); }
    ScratchDir dir;
};

TEST_F(ShaderManagerTest, EachFailureStopsTheLoadWithItsMessage) {
    const std::string big = padded(kVertex, "", 1048576);
    const std::string longProgram = [] {
        std::string text = "a.vlsl b.flsl";
        text.resize(65536, ' ');
        return text;
    }();
    const struct {
        const char* rule;
        std::vector<File> files;  // empty: no "shaders/" folder at all
        const char* message;      // exact, or the end of it when `endsWith`
        bool endsWith;
        int shadersKept, programsKept;
    } cases[] = {
        {"no folder", {}, "IO Error\nThere are no shaders in shaders/", false, 0, 0},
        {"programs but no shaders", {source("p.gprg", "a.vlsl b.flsl")},
         "IO Error\nThere are no shaders in shaders/", false, 0, 0},
        {"unknown type letter", {source("a.vlsl", kVertex), source("b.tlsl", kVertex)},
         "IO Error\nUnknown shader type b.tlsl", false, 1, 0},
        {"shader cannot be opened", {dangling("a.vlsl")}, "IO Error\nCould not open shaders/a.vlsl in ./shaders",
         false, 0, 0},
        {"shader of 1,048,576 bytes", {source("a.flsl", kFragment), source("big.vlsl", big)},
         "Shader Error\nShader shaders/big.vlsl in ./shaders is too long.", false, 1, 0},
        {"compile error: log, line break, file name",
         {source("a.vlsl", kVertex), source("bad.flsl", "#version 120\nvoid main() { oops }\n"),
          source("c.vlsl", kVertex), source("p.gprg", "a.vlsl c.vlsl")},
         "\nbad.flsl", true, 1, 0},
        {"no programs", {source("a.vlsl", kVertex), source("b.flsl", kFragment)},
         "IO Error\nThere are no programs in shaders/", false, 2, 0},
        {"program cannot be opened", {source("a.vlsl", kVertex), source("b.flsl", kFragment), dangling("p.gprg")},
         "IO Error\nCould not open 'shaders/p.gprg' in ./shaders", false, 2, 0},
        {"program of 65,536 bytes", {source("a.vlsl", kVertex), source("b.flsl", kFragment), source("p.gprg", longProgram)},
         "Shader Error\nprogram shaders/p.gprg in ./shaders is too long.", false, 2, 0},
        {"program of white space only", {source("a.vlsl", kVertex), source("b.flsl", kFragment), source("p.gprg", " \r\n\t\r\n")},
         "Unsupported number of shaders: 0", false, 2, 0},
        {"program of one name", {source("a.vlsl", kVertex), source("b.flsl", kFragment), source("p.gprg", "a.vlsl\r\n")},
         "Unsupported number of shaders: 1", false, 2, 0},
        {"four loaded names",
         {source("a.vlsl", kVertex), source("b.flsl", kFragment), source("p.gprg", "a.vlsl b.flsl a.vlsl b.flsl")},
         "Shader Error\nprogram shaders/p.gprg has too many shaders.", false, 2, 0},
        {"name in other letter case",
         {source("a.vlsl", kVertex), source("b.flsl", kFragment), source("p.gprg", "a.vlsl B.flsl")},
         "Could not find shader 'B.flsl'", false, 2, 0},
        {"name without its extension",
         {source("a.vlsl", kVertex), source("b.flsl", kFragment), source("p.gprg", "a.vlsl b")},
         "Could not find shader 'b'", false, 2, 0},
        {"link error: log, line break, program file",
         {source("a.vlsl", kVertex), source("b.vlsl", kVertex), source("p.gprg", "a.vlsl b.vlsl")}, "\np.gprg", true,
         2, 0},
        {"second program fails, first stays",
         {source("a.vlsl", kVertex), source("b.flsl", kFragment), source("p.gprg", "a.vlsl b.flsl"),
          source("q.gprg", "a.vlsl missing.flsl")},
         "Could not find shader 'missing.flsl'", false, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ScratchDir caseDir;
        if (!c.files.empty()) lay(c.files);
        ErrorText errorText = "";
        EXPECT_EQ(loadShaders(errorText), -1);
        std::string message = errorText;
        if (c.endsWith) {
            ASSERT_GT(message.size(), strlen(c.message));
            EXPECT_EQ(message.substr(message.size() - strlen(c.message)), c.message);
            EXPECT_NE(message.find("error"), std::string::npos) << "the driver's log comes first: " << message;
        } else {
            EXPECT_EQ(message, c.message);
        }
        EXPECT_EQ(shaderManager.shaderCount, c.shadersKept);
        EXPECT_EQ(shaderManager.programCount, c.programsKept);
        for (int i = shaderManager.shaderCount; i < kShaderCapacity; ++i)
            ASSERT_EQ(shaderManager.shaders[i], nullptr) << "slot " << i;
    }
}

// A folder named like a shader or program file is no file: it is not read,
// compiled or linked, and the files beside it load.
TEST_F(ShaderManagerTest, FoldersNamedLikeFilesAreLeftOut) {
    lay({source("a.vlsl", kVertex), source("b.flsl", kFragment), source("main.gprg", "a.vlsl b.flsl")});
    ASSERT_EQ(mkdir("shaders/c.vlsl", 0755), 0);
    ASSERT_EQ(mkdir("shaders/empty.gprg", 0755), 0);
    ErrorText errorText = "";
    ASSERT_EQ(loadShaders(errorText), 0) << errorText;
    EXPECT_EQ(shaderManager.shaderCount, 2);
    EXPECT_EQ(shaderManager.programCount, 1);
    ShaderSource* record = nullptr;
    EXPECT_EQ(findShader("c.vlsl", &record, errorText), -1);
}

TEST_F(ShaderManagerTest, TypeLetterChoosesTheStage) {
    const struct {
        const char* name;
        const std::string& text;
        GLenum type;
    } cases[] = {
        {"a.Vlsl", kVertex, GL_VERTEX_SHADER},     {"b.vlsl", kVertex, GL_VERTEX_SHADER},
        {"c.Flsl", kFragment, GL_FRAGMENT_SHADER}, {"d.flsl", kFragment, GL_FRAGMENT_SHADER},
        {"e.Jlsl", kFragment, GL_FRAGMENT_SHADER}, {"f.jlsl", kFragment, GL_FRAGMENT_SHADER},
        {"g.Glsl", kGeometry, GL_GEOMETRY_SHADER}, {"h.glsl", kGeometry, GL_GEOMETRY_SHADER},
    };
    std::vector<File> files;
    for (const auto& c : cases) files.push_back(source(c.name, c.text));
    files.push_back(source("p.gprg", "b.vlsl d.flsl"));
    lay(files);
    ErrorText errorText = "";
    ASSERT_EQ(loadShaders(errorText), 0) << errorText;
    ASSERT_EQ(shaderManager.shaderCount, 8);
    for (const auto& c : cases) {
        ShaderSource* record = nullptr;
        ASSERT_EQ(findShader(c.name, &record, errorText), 0) << c.name;
        EXPECT_EQ(record->type, c.type) << c.name;
        EXPECT_EQ((GLenum)shaderParameter(record->shader, GL_SHADER_TYPE), c.type) << c.name;
        EXPECT_EQ(shaderParameter(record->shader, GL_COMPILE_STATUS), GL_TRUE) << c.name;
    }
}

TEST_F(ShaderManagerTest, ProgramsAttachTheirShadersInFileOrder) {
    std::string longProgram = "\r\nb.vlsl \t c.flsl\r\n";
    longProgram.resize(65535, '\n');
    lay({
        source("a.glsl", kGeometry),
        source("b.vlsl", kVertex),
        source("c.flsl", kFragment),
        // Whole up to 1,048,575 bytes: main() stands after the first megabyte.
        source("d.vlsl", padded("#version 120\n", "void main() { gl_Position = gl_Vertex; }\n", 1048575)),
        source("crlf.gprg", "b.vlsl\r\nc.flsl\r\n"),
        source("largest.gprg", longProgram),
        source("three.gprg", "c.flsl a.glsl\tb.vlsl"),
        source("whole.gprg", "d.vlsl c.flsl"),
    });
    ErrorText errorText = "";
    ASSERT_EQ(loadShaders(errorText), 0) << errorText;
    ShaderSource* d = nullptr;
    ASSERT_EQ(findShader("d.vlsl", &d, errorText), 0);
    EXPECT_EQ(shaderParameter(d->shader, GL_COMPILE_STATUS), GL_TRUE);
    EXPECT_EQ(shaderParameter(d->shader, GL_SHADER_SOURCE_LENGTH), 1048576) << "source and terminator";

    const struct {
        const char* program;
        std::vector<const char*> shaders;
    } cases[] = {
        {"crlf.gprg", {"b.vlsl", "c.flsl"}},
        {"largest.gprg", {"b.vlsl", "c.flsl"}},
        {"three.gprg", {"c.flsl", "a.glsl", "b.vlsl"}},
        {"whole.gprg", {"d.vlsl", "c.flsl"}},
    };
    ASSERT_EQ(shaderManager.programCount, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        GLuint program = 0;
        ASSERT_EQ(findProgram(c.program, &program, errorText), 0);
        EXPECT_NE(program, 0u);
        std::vector<GLuint> expected;
        for (const char* name : c.shaders) {
            ShaderSource* record = nullptr;
            ASSERT_EQ(findShader(name, &record, errorText), 0);
            expected.push_back(record->shader);
        }
        EXPECT_EQ(attachedShaders(program), expected);
    }
}

TEST_F(ShaderManagerTest, LookupsAreExactAndLeaveTheValueOnFailure) {
    lay({source("a.vlsl", kVertex), source("b.flsl", kFragment), source("main.gprg", "a.vlsl b.flsl")});
    ErrorText errorText = "";
    ASSERT_EQ(loadShaders(errorText), 0) << errorText;
    GLuint program = 0;
    ASSERT_EQ(findProgram("main.gprg", &program, errorText), 0);
    EXPECT_EQ(program, shaderManager.programs[0]->program);

    const struct {
        const char* name;
        const char* programMessage;
        const char* shaderMessage;
    } misses[] = {
        {"MAIN.gprg", "Could not find shader program 'MAIN.gprg'", "Could not find shader 'MAIN.gprg'"},
        {"main", "Could not find shader program 'main'", "Could not find shader 'main'"},
        {"A.vlsl", "Could not find shader program 'A.vlsl'", "Could not find shader 'A.vlsl'"},
        {"", "Could not find shader program ''", "Could not find shader ''"},
    };
    for (const auto& m : misses) {
        GLuint untouched = 12345;
        EXPECT_EQ(findProgram(m.name, &untouched, errorText), -1);
        EXPECT_EQ(untouched, 12345u);
        EXPECT_STREQ(errorText, m.programMessage);
        ShaderSource* record = (ShaderSource*)&untouched;
        EXPECT_EQ(findShader(m.name, &record, errorText), -1);
        EXPECT_EQ(record, (ShaderSource*)&untouched);
        EXPECT_STREQ(errorText, m.shaderMessage);
    }
}

TEST_F(ShaderManagerTest, ReloadingReplacesTheTables) {
    lay({source("a.vlsl", kVertex), source("b.flsl", kFragment), source("main.gprg", "a.vlsl b.flsl")});
    ErrorText errorText = "";
    ASSERT_EQ(loadShaders(errorText), 0) << errorText;
    GLuint firstShader = shaderManager.shaders[0]->shader;
    ASSERT_EQ(loadShaders(errorText), 0) << errorText;
    EXPECT_EQ(shaderManager.shaderCount, 2);
    EXPECT_EQ(shaderManager.programCount, 1);
    EXPECT_NE(shaderManager.shaders[0]->shader, firstShader);
    // Still attached to the first load's program, which is never deleted: flagged only.
    EXPECT_EQ(shaderParameter(firstShader, GL_DELETE_STATUS), GL_TRUE);
    releaseShaders();
    EXPECT_EQ(shaderManager.shaderCount, 0);
    EXPECT_EQ(shaderManager.programCount, 0);
    EXPECT_EQ(shaderManager.shaders[0], nullptr);
    EXPECT_EQ(shaderManager.programs[0], nullptr);
}

TEST_F(ShaderManagerTest, FullTablesRefuseTheNextFile) {
    // 256 of each fit; the 257th is refused instead of written past the table.
    const struct {
        const char* rule;
        int shaders, programs;
        const char* message;
    } cases[] = {
        {"257 shaders", 257, 1, "Shader Error\nToo many shaders in ./shaders"},
        {"257 programs", 2, 257, "Shader Error\nToo many programs in ./shaders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ScratchDir caseDir;
        std::vector<File> files;
        char name[32];
        for (int i = 0; i < c.shaders; ++i) {
            snprintf(name, sizeof name, "s%03d.%clsl", i, i % 2 ? 'f' : 'v');
            files.push_back(source(name, i % 2 ? kFragment : kVertex));
        }
        for (int i = 0; i < c.programs; ++i) {
            snprintf(name, sizeof name, "p%03d.gprg", i);
            files.push_back(source(name, "s000.vlsl s001.flsl"));
        }
        lay(files);
        ErrorText errorText = "";
        EXPECT_EQ(loadShaders(errorText), -1);
        EXPECT_STREQ(errorText, c.message);
        EXPECT_EQ(shaderManager.shaderCount, std::min(c.shaders, 256));
        EXPECT_EQ(shaderManager.programCount, c.programs > 256 ? 256 : 0);
        releaseShaders();
    }
}

}  // namespace
