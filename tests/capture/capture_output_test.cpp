// The capture's output check, in a scratch copy of the demo folder: every
// name that is (or links to) one of the demonstration's inputs is refused,
// as are folders and folders that take no file; anything else passes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/capture_output.h"
#include "common/error_text.h"
#include "harness.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CaptureOutput, RefusesInputsFoldersAndUnwritableFoldersByPathAndByIdentity) {
    e2e::Scratch s(0.0);
    ASSERT_TRUE(s.ok()) << s.error();
    s.write("music.mp3", "the music");
    s.write("earlier.mp4", "an earlier video");
    const std::string dir = s.dir();
    ASSERT_EQ(mkdir((dir + "/videos").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/locked").c_str(), 0555), 0);
    ASSERT_EQ(symlink("music.mp3", (dir + "/music-link.mp4").c_str()), 0);
    ASSERT_EQ(symlink("../script.txt", (dir + "/videos/script-link.mp4").c_str()), 0);
    ASSERT_EQ(link((dir + "/textures/code.png").c_str(), (dir + "/code-copy.mp4").c_str()), 0);
    ASSERT_EQ(link((dir + "/shaders/main.gprg").c_str(), (dir + "/videos/main.mp4").c_str()), 0);
    ASSERT_EQ(symlink(".", (dir + "/here").c_str()), 0);
    ASSERT_EQ(symlink("shaders", (dir + "/shader-folder").c_str()), 0);
    s.write("script.autosave.txt", "2\n");

    struct Case {
        const char* output;
        const char* message;  // empty: accepted
    } cases[] = {
        {"out.mp4", ""},
        {"videos/out.mp4", ""},
        {"earlier.mp4", ""},
        {"music.mp3", "will not write over \"music.mp3\": it is the music \"music.mp3\""},
        {"./music.mp3", "it is the music"},
        {"videos/../music.mp3", "it is the music"},
        {"here/music.mp3", "it is the music"},
        {"music-link.mp4", "it is the music"},
        {"script.txt", "it is the script \"script.txt\""},
        {"videos/script-link.mp4", "it is the script"},
        {"script.autosave.txt", "it is the editor's autosave"},
        {"shaders/x.mp4", "it is a file under \"shaders/\""},
        {"shader-folder/x.mp4", "it is a file under \"shaders/\""},
        {"textures/code.png", "it is a file under \"textures/\""},
        {"code-copy.mp4", "it is a file under \"textures/\""},
        {"videos/main.mp4", "it is a file under \"shaders/\""},
        {"videos", "\"videos\" is a folder; -capture needs a file name"},
        {"shaders", "is a folder"},
        {"missing/out.mp4", "cannot write \"missing/out.mp4\": No such file or directory"},
        {"earlier.mp4/out.mp4", "cannot write \"earlier.mp4/out.mp4\": Not a directory"},
    };
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const Case& c : cases) {
        ErrorText error = "";
        int result = checkCaptureOutput(c.output, error, sizeof error);
        if (c.message[0] == '\0') {
            EXPECT_EQ(result, 0) << c.output << ": " << error;
        } else {
            EXPECT_EQ(result, -1) << c.output;
            EXPECT_TRUE(contains(error, c.message)) << c.output << ": " << error;
            EXPECT_FALSE(contains(error, "\n")) << "one line: " << error;
        }
    }
    // Root passes every permission check: the locked folder only tells for others.
    if (geteuid() != 0) {
        ErrorText error = "";
        EXPECT_EQ(checkCaptureOutput("locked/out.mp4", error, sizeof error), -1);
        EXPECT_TRUE(contains(error, "cannot write \"locked/out.mp4\": Permission denied")) << error;
    }
    ASSERT_EQ(chdir(previous), 0);
    chmod((dir + "/locked").c_str(), 0755);
}

}  // namespace
