// The editor's "Save" and "Load" of script.txt (the buttons and Ctrl+S): the
// parked controller values go into the file, the line the Track Window's top
// row shows afterwards, and the unsaved mark against script.txt.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/script_commands.h"
#include "timeline/pending_values.h"
#include "../timeline/timeline_fixture.h"

namespace {

// rfind starting at position 0 can only match at index 0, so this is a prefix test. The tests
// compare just the prefix because the note ends with the current clock time.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Each test runs in a new temporary directory, so the relative name script.txt lands there and no
// test sees another's file. SetUp also resets the timeline, the current keyframe, the parked
// values and the note.
class ScriptCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/pd-script-commands-XXXXXX";
        dir = mkdtemp(pattern);
        // getcwd returns its buffer on success, so comparing the result with previous checks that
        // the call worked.
        ASSERT_EQ(getcwd(previous, sizeof previous), previous);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        timeLine.keyframes = {keyAt(0.0f, 0.5f), keyAt(3.0f, 0.5f)};
        currentKeyframe = 1;
        applyPendingValues();
        resetScriptCommands();
    }
    // The process leaves the directory before removing it, so later tests do not run from a
    // deleted directory.
    void TearDown() override {
        EXPECT_EQ(chdir(previous), 0);
        (void)system(("rm -rf " + dir).c_str());
    }
    std::string dir;
    char previous[4096];
};

TEST_F(ScriptCommands, SaveHoldsParkedValuesSaysWhatItWroteAndClearsTheMark) {
    EXPECT_TRUE(listDiffersFromScript()) << "no script.txt yet: nothing saved";
    postPendingValue(3, 0.125f);  // a controller moved after the frame's apply
    // The value posted at index 3 after the apply must still reach the file, where 0.125 appears
    // as 0.12500 in five-decimal form.
    saveScriptCommand();
    EXPECT_NE(fileText("script.txt").find("\t0.50000 0.50000 0.50000 0.12500"), std::string::npos)
        << fileText("script.txt");
    EXPECT_FALSE(scriptCommandNote().failed);
    EXPECT_TRUE(startsWith(scriptCommandNote().text, "saved script.txt: 2 keyframes, ")) << scriptCommandNote().text;
    EXPECT_FALSE(listDiffersFromScript());

    // Changing a value and then restoring it shows the mark compares the list's contents with the
    // file, rather than counting edits.
    timeLine.keyframes[0].values[5] = 0.9f;
    EXPECT_TRUE(listDiffersFromScript()) << "an edit since the save";
    timeLine.keyframes[0].values[5] = 0.5f;
    EXPECT_FALSE(listDiffersFromScript()) << "the edit undone: the list is what was saved again";
}

TEST_F(ScriptCommands, AFailedSaveSaysWhyAndKeepsTheMark) {
    // A directory named script.txt makes the save fail. The note gives the reason, the same words
    // reach standard error, and the mark stays set.
    ASSERT_EQ(mkdir("script.txt", 0755), 0);
    ::testing::internal::CaptureStderr();
    saveScriptCommand();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(scriptCommandNote().failed);
    EXPECT_EQ(scriptCommandNote().text, "could not save script.txt: not a regular file");
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << "also on standard error: " << said;
    EXPECT_TRUE(listDiffersFromScript());
}

// The file here is written by hand with two-decimal times, and the list given three keyframes
// differs from it. The check reads the file without changing the list, and after a load the list
// matches the file.
TEST_F(ScriptCommands, TheMarkComparesWithTheFileAsTheEditorFindsIt) {
    std::ofstream("script.txt") << "2\n0.00\t0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5\n"
                                   "3.00\t0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5\n";
    timeLine.keyframes = {keyAt(0.0f, 0.5f), keyAt(1.0f, 0.2f), keyAt(3.0f, 0.5f)};
    EXPECT_TRUE(listDiffersFromScript());
    EXPECT_EQ(timeLine.keyframes.size(), 3u) << "reading the file aside leaves the list alone";
    EXPECT_TRUE(scriptCommandNote().text.empty()) << "nothing said before a save or load";

    loadScriptCommand();
    EXPECT_EQ(timeLine.keyframes.size(), 2u);
    EXPECT_FALSE(listDiffersFromScript());
    EXPECT_TRUE(startsWith(scriptCommandNote().text, "loaded script.txt: 2 keyframes, ")) << scriptCommandNote().text;
}

// Only tm_hour and tm_min are set. The hour and minute are padded to two digits, so 9 and 5 become
// 09:05, and a count of 1 takes the singular "keyframe".
TEST(ScriptNoteText, CountAndTimeOfDay) {
    std::tm when = {};
    when.tm_hour = 9;
    when.tm_min = 5;
    EXPECT_EQ(scriptDoneText("saved", "script.txt", 1, when), "saved script.txt: 1 keyframe, 09:05");
    when.tm_hour = 12;
    when.tm_min = 41;
    EXPECT_EQ(scriptDoneText("saved", "script.txt", 102, when), "saved script.txt: 102 keyframes, 12:41");
    EXPECT_EQ(scriptFailedText("save", "script.txt", "No space left on device"),
              "could not save script.txt: No space left on device");
}

}  // namespace
