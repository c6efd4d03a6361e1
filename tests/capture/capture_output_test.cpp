// The capture's output check, in a scratch copy of the demo folder: every
// name that is (or links to) one of the piece's files, or their backups, is
// refused, as are folders and folders that take no file; anything else passes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "capture/capture_output.h"
#include "common/error_text.h"
#include "platform/file_identity.h"
#include "harness.h"
#include "file_text.h"

namespace {

// Runs the check in `dir` in a child process with an ordinary user's rights;
// 0 when the result is as expected (`message` empty: accepted).
int refusedAsUser(const std::string& dir, const char* output, const char* message) {
    pid_t child = fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(10);
        if (chdir(dir.c_str()) != 0) _exit(11);
        ErrorText error = "";
        int result = checkCaptureOutput(output, error, sizeof error);
        if (message[0] == '\0') _exit(result == 0 ? 0 : 12);
        _exit(result == -1 && contains(error, message) ? 0 : 13);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    s.write("value-names.txt", "Sphere\n");
    s.write("tempo.txt", "120 0 4\n");
    s.write("script.autosave.recovered-20250101-120000-42.txt", "2\n");
    ASSERT_EQ(symlink("tempo.txt", (dir + "/tempo-link.mp4").c_str()), 0);
    ASSERT_EQ(link((dir + "/value-names.txt").c_str(), (dir + "/names.mp4").c_str()), 0);
    ASSERT_EQ(link((dir + "/script.autosave.recovered-20250101-120000-42.txt").c_str(),
                   (dir + "/videos/kept.mp4").c_str()), 0);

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
        // What the editor writes beside the piece, and every backup a save leaves.
        {"tempo.txt", "will not write over \"tempo.txt\": it is the tempo \"tempo.txt\", one of the piece's files"},
        {"tempo.txt.bak", "it is the backup of the tempo \"tempo.txt.bak\""},
        {"./imgui.ini", "it is the editor's window places \"imgui.ini\""},
        {"videos/../value-names.txt", "it is the value names \"value-names.txt\""},
        {"overlays.txt", "it is the overlays' times"},
        {"script.txt.bak", "it is the backup of the script \"script.txt.bak\""},
        {"script.autosave.txt.bak", "it is the backup of the editor's autosave"},
        {"script.autosave.txt.lock", "it is the autosave's lock"},
        {"script.autosave.recovered-20250101-120000-42.txt", "it is a recovered autosave"},
        {"here/script.autosave.recovered-20990101-000000-1.txt.bak", "it is the backup of a recovered autosave"},
        {"script-draft.txt", "it is a keyframe script \"script-draft.txt\""},
        {"tempo-link.mp4", "it is the tempo \"tempo.txt\""},
        {"names.mp4", "it is the value names \"value-names.txt\""},
        {"videos/kept.mp4", "it is a recovered autosave \"script.autosave.recovered-20250101-120000-42.txt\""},
        {"videos/tempo.txt", ""},
        {"videos/imgui.ini.bak", ""},
        {"tempo.txt.mp4", ""},
        {"my-script.txt", ""},
        {"imgui.ini.mp4", ""},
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
    ASSERT_EQ(chdir(previous), 0);

    // Root passes every permission check: a folder that takes no file is
    // checked by a process of an ordinary user (nobody, when run as root).
    ASSERT_EQ(chmod(folderOf(dir).c_str(), 0755), 0);  // the scratch root, private by default
    EXPECT_EQ(refusedAsUser(dir, "locked/out.mp4", "cannot write \"locked/out.mp4\": Permission denied"), 0);
    if (geteuid() == 0) {
        EXPECT_EQ(refusedAsUser(dir, "videos/out.mp4", "cannot write \"videos/out.mp4\": Permission denied"), 0)
            << "root's own folder";
    }
    ASSERT_EQ(chmod((dir + "/videos").c_str(), 0777), 0);
    EXPECT_EQ(refusedAsUser(dir, "videos/out.mp4", ""), 0) << "a folder open to all";
    chmod((dir + "/locked").c_str(), 0755);
}

}  // namespace
