// The editor's autosave on disk: written while editing within the spacing
// and never while nothing changed, keeping the file the run started from as
// the backup; and, when the exit autosave is refused, the keyframes in a
// recovered file beside it, named on standard error.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autosave.h"
#include "app/periodic_autosave.h"
#include "playback/playback_clock.h"
#include "../timeline/timeline_fixture.h"

namespace {

const uid_t kUser = 65534;  // an unprivileged uid that owns nothing else here

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Each test works in a folder of its own, as the program's working directory.
class AutosaveOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pd-autosave-XXXXXX";
        dir = mkdtemp(pattern);
        ASSERT_EQ(getcwd(previous, sizeof previous), previous);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        playbackClock.editorMode = true;
        timeLine.keyframes = {keyAt(0.0f, 0.5f), keyAt(3.0f, 0.5f)};
        currentKeyframe = 0;
        resetPeriodicAutosave();
        resetAutosaveRun();
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previous), 0);
        (void)system(("chmod -R u+w " + dir + "; rm -rf " + dir).c_str());
        playbackClock.editorMode = false;
    }
    std::string dir;
    char previous[4096];
};

TEST_F(AutosaveOnDisk, AChangeIsWrittenWithinTheSpacingAndNothingWhileUnchanged) {
    const std::string started = "2\n0.00\t0.1\n3.00\t0.2\n";  // as the run found it
    writeFile("script.autosave.txt", started);
    // What the autosave holds after each step; a write replaces the file (a new inode).
    enum Holds { kStarted, kFirst, kSecond };
    struct Step {
        const char* what;
        double now;
        float changeTo;  // value 0 of keyframe 0 first set to this; < 0: no change
        bool writes;
        Holds holds;
    };
    const Step steps[] = {
        {"the start takes the list as it is", 0.0, -1, false, kStarted},
        {"nothing changed: nothing written", 30.0, -1, false, kStarted},
        {"a change is written at once after a long rest", 31.0, 0.25f, true, kFirst},
        {"a second change waits for the spacing", 32.0, 0.75f, false, kFirst},
        {"still within it", 31.0 + kAutosaveSpacing - 0.01, -1, false, kFirst},
        {"the spacing past: written", 31.0 + kAutosaveSpacing, -1, true, kSecond},
        {"unchanged since: nothing written", 100.0, -1, false, kSecond},
    };
    std::string texts[3] = {started, "", ""};
    for (const Step& s : steps) {
        if (s.changeTo >= 0.0f) {
            timeLine.keyframes[0].values[0] = s.changeTo;
            texts[s.changeTo == 0.25f ? kFirst : kSecond] = savedScriptText();
        }
        struct stat before = {};
        ASSERT_EQ(stat("script.autosave.txt", &before), 0) << s.what;
        autosaveAt(s.now);
        EXPECT_EQ(fileText("script.autosave.txt"), texts[s.holds]) << s.what;
        struct stat after = {};
        ASSERT_EQ(stat("script.autosave.txt", &after), 0) << s.what;
        EXPECT_EQ(after.st_ino != before.st_ino, s.writes) << s.what;
    }
    EXPECT_EQ(fileText("script.autosave.txt.bak"), started)
        << "the backup stays the autosave the run started from, however often the run writes";
}

// A child that drops to kUser and runs the exit autosave with its standard
// error in a file; its process id comes back.
pid_t exitAutosaveAsUser(const std::string& errors) {
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kUser) != 0 || setuid(kUser) != 0) _exit(3);
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || dup2(fd, 2) < 0) _exit(4);
        saveAutosave();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not drop root";
    return child;
}

TEST_F(AutosaveOnDisk, ARefusedExitAutosaveGoesToARecoveredFileNamedOnStandardError) {
    if (geteuid() != 0) GTEST_FAIL() << "this test needs root to save as another user";
    ASSERT_EQ(chown(dir.c_str(), kUser, kUser), 0);
    writeFile("script.autosave.txt", "2\n0.00\t0.5\n3.00\t0.5\n");
    ASSERT_EQ(chown("script.autosave.txt", kUser, kUser), 0);
    ASSERT_EQ(chmod("script.autosave.txt", 0444), 0);
    timeLine.keyframes = {keyAt(0.0f, 0.1f), keyAt(1.5f, 0.9f), keyAt(3.0f, 0.1f)};
    const std::string edited = savedScriptText();

    const std::string errors = dir + "/errors.txt";
    const pid_t pid = exitAutosaveAsUser(errors);
    EXPECT_EQ(fileText("script.autosave.txt"), "2\n0.00\t0.5\n3.00\t0.5\n") << "the refused file stays as it was";

    const std::string suffix = "-" + std::to_string(pid) + ".txt";
    std::string recovered;
    std::string listing;
    (void)system(("ls " + dir + " > " + dir + "/listing").c_str());
    std::istringstream names(fileText(dir + "/listing"));
    for (std::string name; std::getline(names, name);)
        if (name.rfind("script.autosave.recovered-", 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            recovered = name;
    ASSERT_FALSE(recovered.empty()) << "no recovered file beside the autosave";
    EXPECT_EQ(fileText(recovered), edited) << "the edits are in it";
    const std::string said = fileText(errors);
    EXPECT_NE(said.find("script.autosave.txt"), std::string::npos) << said;
    EXPECT_NE(said.find(recovered), std::string::npos) << "standard error names it: " << said;

    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(recoveredAutosaveName(1715953501, 4242), "script.autosave.recovered-20240517-134501-4242.txt");
}

}  // namespace
