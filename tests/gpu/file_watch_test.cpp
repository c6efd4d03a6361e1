// The folder watch behind live editing, against the real kernel: each way an
// editor saves is one change of the saved name, seen once the writer is done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_watch.h"
#include "scratch_dir.h"

namespace {

std::vector<std::string> changedPaths() {
    std::vector<std::string> paths;
    for (const FileChange& c : takeFileChanges()) paths.push_back(c.folder + "/" + c.name);
    return paths;
}

class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkdir("shaders", 0755), 0);
        ASSERT_EQ(mkdir("textures", 0755), 0);
        ASSERT_TRUE(ScratchDir::write("shaders/a.flsl", "old"));
        ASSERT_TRUE(ScratchDir::write("textures/a.png", "old"));
        char reason[256] = "";
        ASSERT_EQ(watchFolder("shaders", reason, sizeof reason), 0) << reason;
        ASSERT_EQ(watchFolder("textures", reason, sizeof reason), 0) << reason;
    }
    void TearDown() override { stopFileWatch(); }
    ScratchDir dir;
};

TEST_F(FileWatchTest, EachWayOfSavingIsOneChangeOfTheName) {
    auto write = [](const char* path) { return [path] { ASSERT_TRUE(ScratchDir::write(path, "new")); }; };
    const struct {
        const char* rule;
        std::function<void()> save;
        std::vector<std::string> expected;
    } cases[] = {
        {"written in place", write("shaders/a.flsl"), {"shaders/a.flsl"}},
        {"written twice before one look", [&] { write("shaders/a.flsl")(); write("shaders/a.flsl")(); },
         {"shaders/a.flsl"}},
        {"a temporary renamed over the name",
         [&] {
             write("shaders/a.flsl.new")();
             ASSERT_EQ(rename("shaders/a.flsl.new", "shaders/a.flsl"), 0);
         },
         {"shaders/a.flsl.new", "shaders/a.flsl"}},
        {"renamed in from outside the folder",
         [&] {
             write("outside.tmp")();
             ASSERT_EQ(rename("outside.tmp", "textures/a.png"), 0);
         },
         {"textures/a.png"}},
        {"deleted and created",
         [&] {
             ASSERT_EQ(unlink("shaders/a.flsl"), 0);
             write("shaders/a.flsl")();
         },
         {"shaders/a.flsl"}},
        {"deleted only: the last good object stays", [] { ASSERT_EQ(unlink("textures/a.png"), 0); }, {}},
        {"a folder made", [] { ASSERT_EQ(mkdir("shaders/b.flsl", 0755), 0); }, {}},
        {"read only", [] { FILE* f = fopen("shaders/a.flsl", "rb"); if (f) fclose(f); }, {}},
        {"both folders", [&] { write("textures/b.png")(); write("shaders/b.vlsl")(); },
         {"textures/b.png", "shaders/b.vlsl"}},
        {"outside the watched folders", write("c.flsl"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        c.save();
        EXPECT_EQ(changedPaths(), c.expected);
        EXPECT_TRUE(changedPaths().empty()) << "each save is told once";
    }
}

TEST_F(FileWatchTest, AFileIsSeenOnlyOnceItsWriterClosedIt) {
    int fd = open("shaders/a.flsl", O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "half", 4), 4);
    EXPECT_TRUE(changedPaths().empty()) << "still being written";
    ASSERT_EQ(write(fd, " and the rest", 13), 13);
    ASSERT_EQ(close(fd), 0);
    EXPECT_EQ(changedPaths(), std::vector<std::string>{"shaders/a.flsl"});
}

TEST_F(FileWatchTest, AFolderThatIsNoFolderCannotBeWatched) {
    ASSERT_TRUE(ScratchDir::write("plain", "x"));
    const char* cases[] = {"plain", "missing"};
    for (const char* folder : cases) {
        char reason[256] = "";
        EXPECT_EQ(watchFolder(folder, reason, sizeof reason), -1) << folder;
        EXPECT_EQ(std::string(reason).rfind(std::string("Cannot watch ") + folder + ": ", 0), 0u) << reason;
    }
    stopFileWatch();
    ASSERT_TRUE(ScratchDir::write("shaders/a.flsl", "after"));
    EXPECT_TRUE(changedPaths().empty()) << "nothing is watched any more";
}

}  // namespace
