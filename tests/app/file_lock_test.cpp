// The autosave's lock, between real processes: the first holds it, another
// is told who holds it, a child forked by the holder does not count as a
// holder once the holder is gone, and a folder that takes no lock file says
// nothing either way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/file_lock.h"

namespace {

std::string scratchFolder() {
    char name[] = "/tmp/pd-lock-XXXXXX";
    return mkdtemp(name) ? std::string(name) : std::string();
}

// What lockBeside says in a new process, as an exit status: 0 held, 1 held by
// `holder`, 2 held by someone else, 3 unknown.
int lockInChild(const std::string& path, pid_t holder) {
    pid_t child = fork();
    if (child == 0) {
        int who = 0;
        FileLockResult result = lockBeside(path.c_str(), &who);
        if (result == FileLockResult::Held) _exit(0);
        if (result == FileLockResult::HeldByOther) _exit(who == holder ? 1 : 2);
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AutosaveLock, OneHolderAtATimeAndOthersToldWho) {
    const std::string folder = scratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string autosave = folder + "/script.autosave.txt";

    // A holder of its own, so that this test process stays free of the lock.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    if (holder == 0) {
        int who = 0;
        char held = lockBeside(autosave.c_str(), &who) == FileLockResult::Held ? 'y' : 'n';
        // A child forked now, as the clipboard's keeper is, outlives the holder.
        if (fork() == 0) {
            char c;
            (void)!read(release[0], &c, 1);
            sleep(2);
            _exit(0);
        }
        (void)!write(ready[1], &held, 1);
        char c;
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y') << "the first editor holds the lock";
    EXPECT_EQ(lockInChild(autosave, holder), 1) << "a second one is told the holder's process";

    ASSERT_EQ(write(release[1], "xx", 2), 2);  // the holder ends; its child lives on a while
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(lockInChild(autosave, holder), 0) << "free once the holder is gone, its child notwithstanding";
    EXPECT_EQ(lockInChild(folder + "/missing/script.autosave.txt", holder), 3) << "no folder: nothing to tell";

    std::string remove = "rm -rf " + folder;
    EXPECT_EQ(std::system(remove.c_str()), 0);
}

}  // namespace
