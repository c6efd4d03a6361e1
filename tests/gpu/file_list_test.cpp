// What the loaders' listing hands them: files only, whatever else is named
// like one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_list.h"
#include "scratch_dir.h"

namespace {

TEST(FileList, KeepsFilesAndLinksToThemOnly) {
    ScratchDir dir;
    ASSERT_EQ(mkdir("shaders", 0755), 0);
    ASSERT_TRUE(ScratchDir::write("shaders/file.vlsl", "x"));
    ASSERT_EQ(mkdir("shaders/folder.vlsl", 0755), 0);
    ASSERT_EQ(symlink("file.vlsl", "shaders/linkToFile.vlsl"), 0);
    ASSERT_EQ(symlink("folder.vlsl", "shaders/linkToFolder.vlsl"), 0);
    ASSERT_EQ(symlink("nowhere", "shaders/linkToNothing.vlsl"), 0);
    ASSERT_EQ(mkfifo("shaders/pipe.vlsl", 0644), 0);

    const struct {
        const char* name;
        bool listed;
        bool regular;  // isRegularFile
    } cases[] = {
        {"file.vlsl", true, true},
        {"folder.vlsl", false, false},
        {"linkToFile.vlsl", true, true},
        {"linkToFolder.vlsl", false, false},
        // Listed so that the loader says it cannot be opened, as for any unreadable file.
        {"linkToNothing.vlsl", true, false},
        {"pipe.vlsl", false, false},
    };
    std::vector<std::string> listed = listFiles("shaders/*.vlsl");
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        if (c.listed) expected.push_back(c.name);
        EXPECT_EQ(isRegularFile((std::string("shaders/") + c.name).c_str()), c.regular) << c.name;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(listFiles("missing/*.vlsl").empty());
}

}  // namespace
