// Never drawing stale work silently: the rule over the two files' times and
// keyframes, the lines said, and the player's check on real files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "timeline/script_file.h"
#include "timeline/stale_work.h"
#include "timeline/timeline.h"

namespace {

// Stamp times are in nanoseconds, as the one-nanosecond case shows.
const int64_t kSecond = 1000000000;

TEST(StaleWork, TheAutosaveNewerWithOtherKeyframesIsSaid) {
    // A default-built stamp stands for a missing file, whether script or autosave.
    const ScriptStamp none;
    const ScriptStamp at100 = {true, 100 * kSecond};
    const ScriptStamp at100AndABit = {true, 100 * kSecond + 1};
    const ScriptStamp at200 = {true, 200 * kSecond};
    // Across these cases, a line is said only when the autosave exists, is strictly newer than the
    // script or there is no script, and its keyframes differ.
    const struct {
        const char* rule;
        ScriptStamp script, autosave;
        bool differ;
        bool said;
    } cases[] = {
        {"newer and different: said", at100, at200, true, true},
        {"newer by a nanosecond: said", at100, at100AndABit, true, true},
        {"newer but the same keyframes: nothing", at100, at200, false, false},
        {"older and different: Save came after, nothing", at200, at100, true, false},
        {"the same time: nothing", at100, at100, true, false},
        {"no autosave: nothing", at100, none, true, false},
        {"no script, so the defaults are drawn, and other work: said", none, at100, true, true},
        {"no script and an autosave of the defaults: nothing", none, at100, false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(autosaveIsNewerWork(c.script, c.autosave, c.differ), c.said) << c.rule;
}

TEST(StaleWork, TheLinesSayWhatIsDrawnAndWhereTheWorkIs) {
    // The two times are passed as text and appear in the line exactly as given.
    const std::string line = staleWorkLine("player", "2024-05-17 13:40:00", "2024-05-17 13:45:02");
    // `rfind(prefix, 0) == 0` checks that the line starts with the prefix.
    EXPECT_EQ(line.rfind("player: drawing script.txt (written 2024-05-17 13:40:00); script.autosave.txt, written "
                         "2024-05-17 13:45:02, is newer and holds other keyframes",
                         0),
              0u)
        << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    // An empty script time selects the wording for drawing the two default keyframes.
    const std::string noScript = staleWorkLine("capture", "", "2024-05-17 13:45:02");
    EXPECT_EQ(noScript.rfind("capture: drawing the two default keyframes (there is no script.txt)", 0), 0u)
        << noScript;
    const std::string unsaved = unsavedWorkLine("script.autosave.txt");
    EXPECT_EQ(unsaved.rfind("editor: the keyframes differ from script.txt; the work is in script.autosave.txt", 0), 0u)
        << unsaved;
    EXPECT_EQ(unsaved.find('\n'), std::string::npos);
}

// The player's check in a folder of its own: the list it loaded from
// script.txt against an autosave written after it.
TEST(StaleWork, ThePlayersCheckReadsBothFiles) {
    char pattern[] = "/tmp/pd-stale-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // `sayStaleWork` is called with only a program name, and the files below are given by relative
    // names. Running from the temporary folder makes those names refer to files this test
    // controls.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    auto setTime = [](const char* path, time_t seconds) {
        // Sets both the access time and the modification time to the given whole second.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0);
    };
    std::ofstream("script.txt") << "2\n0.00\t0.5\n60.00\t0.5\n";
    // Three keyframes against the script's two, so the files hold different keyframes.
    std::ofstream("script.autosave.txt") << "3\n0.00\t0.5\n30.00\t0.9\n60.00\t0.5\n";
    setTime("script.txt", 1000);
    // The autosave is written after the script (2000 s against 1000 s), so its work is newer.
    setTime("script.autosave.txt", 2000);
    ASSERT_TRUE(loadScriptFile("script.txt"));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(sayStaleWork("player"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("player: drawing script.txt (written ", 0), 0u) << said;
    EXPECT_EQ(timeLine.keyframes.size(), 2u) << "the list drawn is left as it was";

    // Moving the autosave before the script's time means the script was saved later.
    setTime("script.autosave.txt", 500);  // saved since: nothing to say
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sayStaleWork("player"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Rewritten with the script's exact keyframes, so only the difference test can keep this
    // quiet.
    std::ofstream("script.autosave.txt") << "2\n0.00\t0.5\n60.00\t0.5\n";  // newer, the same keyframes
    setTime("script.autosave.txt", 3000);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sayStaleWork("player"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Changes back to the previous folder before deleting the temporary one.
    ASSERT_EQ(chdir(previous), 0);
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
