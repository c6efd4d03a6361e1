/*
 * Tests for writing and reading the keyframe script text and file. Each test sets the shared
 * `timeLine` list and `currentKeyframe` through `setList`, then saves or loads and inspects them.
 * The helpers `halves`, `numbers` and `spaced` build file text. `expectLoaded` checks each
 * keyframe's time, first value and last value. The `ScriptFileOnDisk` fixture gives each disk test
 * a fresh temporary folder, which its `TearDown` deletes. The tests cover the exact written
 * format, reading that tolerates irregular layout, numbers that are not finite, huge counts,
 * replacing the file with a backup, messages on standard error, and a save that fails part-way.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <array>
#include <string>
#include <vector>

#include "timeline/script_file.h"
#include "timeline_fixture.h"
#include "file_text.h"

namespace {

// Builds one expected saved line: the time text, a tab, then 18 values of 0.5 at five decimals
// with single spaces between them. For example, "0.00" gives "0.00\t0.50000 0.50000 … 0.50000\n".
std::string halves(const char* time) {
    std::string line = std::string(time) + "\t";
    // Only the first value (j == 0) has no leading space, so spaces fall only between values and
    // there is none after the tab.
    for (int j = 0; j < 18; ++j) line += j ? " 0.50000" : "0.50000";
    return line + "\n";
}

TEST(SaveScript, WritesTheExactFormat) {
    setList({});
    // The expected text shows the default list is two keyframes, at 0 and at the given time, with
    // every value 0.5.
    appendDefaultKeyframes(183.5f);
    EXPECT_EQ(savedScriptText(), "2\n" + halves("0.00") + halves("183.50"));

    setList({keyAt(12.3456f, 0.5f)});
    timeLine.keyframes[0].values[0] = 0.123456f;
    timeLine.keyframes[0].values[17] = -1.0f;
    std::string line = savedScriptText();
    // The 16 characters are the count line (2), "12.35" (5), the tab (1), "0.12346" (7) and a
    // space (1). 12.3456 rounds to 12.35 and 0.123456 rounds to 0.12346.
    EXPECT_EQ(line.substr(0, 16), "1\n12.35\t0.12346 ") << "time to two decimals, values to five";
    // The last value keeps its minus sign and five decimals and is followed by the line end, with
    // no trailing space.
    EXPECT_EQ(line.substr(line.size() - 10), " -1.00000\n");

    setList({});
    // An empty list writes only its count line.
    EXPECT_EQ(savedScriptText(), "0\n");
}

TEST(LoadScript, RoundTripOfTheDefaultList) {
    setList({});
    appendDefaultKeyframes(183.456f);
    loadScriptText(savedScriptText());
    ASSERT_EQ(keyCount(), 2);
    // 183.456 is saved as "183.46", so the loaded time equals the float nearest 183.46, not the
    // original.
    EXPECT_EQ(timeLine.keyframes[1].time, 183.46f) << "the time comes back to two decimals";
    for (const Keyframe& k : timeLine.keyframes)
        for (float v : k.values) EXPECT_EQ(v, 0.5f);
}

// One row per reading rule: the file's text, then the keyframes it must give
// as (time, value 0, value 17).
struct LoadCase {
    const char* rule;
    std::string text;
    std::vector<std::array<float, 3>> keys;
};

// Writes the time, then `count` copies of the value, each after one space, in default stream
// format (0.25f prints "0.25", 9 prints "9"), with no line end. Callers that take `.substr(1)`
// drop a one-character time and keep only the spaced values.
std::string numbers(float time, float value, int count = 18) {
    std::ostringstream s;
    s << time;
    for (int j = 0; j < count; ++j) s << ' ' << value;
    return s.str();
}

// The same numbers separated by runs of spaces, tabs and line ends.
std::string spaced(float time, float value) {
    std::ostringstream s;
    s << time;
    // When j % 3 is 0 the separator starts a new line, so values 0, 3, 6 … each begin a line after
    // "\n \t" and the others follow " \t  ".
    for (int j = 0; j < 18; ++j) s << (j % 3 ? " \t  " : "\n \t") << value;
    return s.str();
}

// The list holds these keyframes: (time, value 0, value 17) each.
void expectLoaded(const std::vector<std::array<float, 3>>& keys, const std::string& rule) {
    // This ASSERT ends only the helper, so the calling loop goes on to its next case.
    ASSERT_EQ(keyCount(), (int)keys.size()) << rule;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Keyframe& k = timeLine.keyframes[i];
        EXPECT_FLOAT_EQ(k.time, keys[i][0]) << rule << ", keyframe " << i;
        EXPECT_FLOAT_EQ(k.values[0], keys[i][1]) << rule << ", keyframe " << i;
        EXPECT_FLOAT_EQ(k.values[17], keys[i][2]) << rule << ", keyframe " << i;
    }
}

TEST(LoadScript, LenientReading) {
    const LoadCase cases[] = {
        {"the written form", "2\n" + numbers(0, 0.25f) + "\n" + numbers(9, 0.75f) + "\n", {{0, 0.25f, 0.25f}, {9, 0.75f, 0.75f}}},
        {"all keyframes on one line", "2 " + numbers(0, 0.25f) + " " + numbers(9, 0.75f), {{0, 0.25f, 0.25f}, {9, 0.75f, 0.75f}}},
        {"runs of spaces, tabs and line ends", "2\n\n" + spaced(0, 0.25f) + "\n\n\t" + spaced(9, 0.75f), {{0, 0.25f, 0.25f}, {9, 0.75f, 0.75f}}},
        {"signs and exponents", "1\n+1.5e1 " + std::string("-2.5E-1") + numbers(0, 1e-1f, 17).substr(1), {{15, -0.25f, 0.1f}}},
        {"a short line borrows from the next", "2\n" + numbers(1, 0.1f, 9) + "\n" + numbers(2, 0.2f), {{1, 0.1f, 0.2f}, {0.2f, 0.2f, 0.5f}}},
        {"a short count: the rest are defaults", "3\n" + numbers(4, 0.25f) + "\n", {{4, 0.25f, 0.25f}, {0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}}},
        {"count 0", "0\n" + numbers(4, 0.25f), {}},
        {"negative count", "-3\n" + numbers(4, 0.25f), {}},
        {"empty file", "", {}},
        {"no number on the first line", "keyframes\n" + numbers(4, 0.25f), {}},
        {"text after the end is ignored", "1\n" + numbers(4, 0.25f) + "\nnotes: 3 4 5\n", {{4, 0.25f, 0.25f}}},
        {"a token that is no number stops this and every later keyframe",
         "2\n3 0.25 0.25 oops" + numbers(0, 0.25f, 15).substr(1) + "\n" + numbers(8, 0.25f),
         {{3, 0.25f, 0.5f}, {0, 0.5f, 0.5f}}},
    };
    for (const LoadCase& c : cases) {
        // The list starts with four keyframes and selection 7, so leftovers from before the load,
        // or a moved selection, show up in every case.
        setList({keyAt(1), keyAt(2), keyAt(3), keyAt(4)}, 7);
        loadScriptText(c.text);
        expectLoaded(c.keys, c.rule);
        EXPECT_EQ(currentKeyframe, 7) << c.rule << ": loading never moves the selection";
    }
}

// Numbers that are not finite read as the default of their field, and the
// load notes the first line that held one and how many lines did.
TEST(LoadScript, NonFiniteNumbersReadAsTheirDefaults) {
    struct Case {
        const char* rule;
        std::string text;
        std::vector<std::array<float, 3>> keys;  // time, value 0, value 17
        int lines, first;
    };
    const Case cases[] = {
        {"an infinite time", "2\n" + numbers(0, 0.25f) + "\ninf" + numbers(0, 0.75f).substr(1), {{0, 0.25f, 0.25f}, {0, 0.75f, 0.75f}}, 1, 3},
        {"nan among the values", "1\n4 nan" + numbers(0, 0.25f, 17).substr(1), {{4, 0.5f, 0.25f}}, 1, 2},
        {"beyond a float's range, either sign", "1\n1e39 -1e39" + numbers(0, 0.25f, 17).substr(1), {{0, 0.5f, 0.25f}}, 1, 2},
        {"-inf and infinity on two lines", "2\n-inf" + numbers(0, 0.25f).substr(1) + "\n\n5 " + numbers(0, 0.25f, 17).substr(2) + " infinity\n",
         {{0, 0.25f, 0.25f}, {5, 0.25f, 0.5f}}, 2, 2},
        {"a keyframe over three lines: the line of the number", "1\n3\n0.1 0.1\nnan" + numbers(0, 0.1f, 16).substr(1), {{3, 0.1f, 0.1f}}, 1, 4},
        {"finite numbers note nothing", "1\n" + numbers(1e30f, 0.25f), {{1e30f, 0.25f, 0.25f}}, 0, 0},
    };
    for (const Case& c : cases) {
        ScriptReadNotes notes;
        loadScriptText(c.text, &notes);
        expectLoaded(c.keys, c.rule);
        EXPECT_EQ(notes.nonFiniteLines, c.lines) << c.rule;
        EXPECT_EQ(notes.firstNonFiniteLine, c.first) << c.rule;
    }
}

TEST(LoadScript, ShortLineShiftsTheFollowingKeyframes) {
    // 10 numbers on the first keyframe line: it takes its last 9 values from
    // the start of the next line, and everything after moves along.
    setList({});
    loadScriptText("2\n" + numbers(1, 0.1f, 9) + "\n" + numbers(2, 0.2f) + "\n");
    ASSERT_EQ(keyCount(), 2);
    EXPECT_FLOAT_EQ(timeLine.keyframes[0].values[8], 0.1f);
    // Value 9 is 2.0, the time of the next line, taken as an ordinary value.
    EXPECT_FLOAT_EQ(timeLine.keyframes[0].values[9], 2.0f);
    EXPECT_FLOAT_EQ(timeLine.keyframes[0].values[10], 0.2f);
    EXPECT_FLOAT_EQ(timeLine.keyframes[1].time, 0.2f);
}

TEST(LoadScript, AHugeCountIsBoundedByWhatTheFileCanHold) {
    setList({});
    // The count asks for two billion keyframes, but the text holds only one full line.
    loadScriptText("2000000000\n" + numbers(1, 0.1f) + "\n");
    EXPECT_GE(keyCount(), 1);
    EXPECT_LE(keyCount(), 2048) << "one keyframe per 38 bytes of file, plus room for short counts";
    EXPECT_FLOAT_EQ(timeLine.keyframes[0].time, 1.0f);

    std::string many = "5000\n";
    // 5000 lines of 19 numbers each, so the count and the text agree.
    for (int i = 0; i < 5000; ++i) many += numbers((float)i, 0.25f) + "\n";
    loadScriptText(many);
    EXPECT_EQ(keyCount(), 5000) << "a count that matches the file loads whole";
    EXPECT_EQ(timeLine.keyframes[4999].time, 4999.0f);
}

// Counts the entries whose names do not start with '.', which skips "." and "..".
int filesIn(const std::string& dir) {
    int n = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n;
}

class ScriptFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/script-test-XXXXXX";
        // `mkdtemp` replaces the X characters in `pattern` in place and returns it. `dir` copies
        // it before `pattern` goes out of scope.
        dir = mkdtemp(pattern);
        path = dir + "/script.txt";
    }
    // Removes the whole temporary folder through the shell, including any backup or temporary file
    // a test left.
    void TearDown() override { (void)system(("rm -rf " + dir).c_str()); }
    std::string dir, path;
};

TEST_F(ScriptFileOnDisk, SaveReplacesTheFileAndLeavesNoTemporary) {
    // Puts "old" in place first, so the save has a file to replace and back up.
    std::ofstream(path) << "old";
    setList({keyAt(0), keyAt(4)});
    ASSERT_EQ(saveScriptFile(path.c_str()), 0);
    EXPECT_EQ(fileText(path), savedScriptText());
    EXPECT_EQ(fileText(path + ".bak"), "old") << "the replaced file is kept";
    EXPECT_EQ(filesIn(dir), 2) << "the file and its backup, no temporary";

    setList({}, 5);
    EXPECT_TRUE(loadScriptFile(path.c_str()));
    EXPECT_EQ(keyCount(), 2);
    // Loading replaces the keyframes but leaves the selection that `setList` set.
    EXPECT_EQ(currentKeyframe, 5);
    EXPECT_FALSE(loadScriptFile((dir + "/missing.txt").c_str()));
    EXPECT_EQ(keyCount(), 2) << "a file that cannot be opened leaves the list alone";
}

// What standard error receives while `action` runs.
template <typename Action>
std::string standardErrorOf(Action action) {
    // Flushes first so text buffered before the capture still goes to the real standard error.
    fflush(stderr);
    FILE* capture = tmpfile();
    // Keeps a duplicate of descriptor 2 so the original standard error can be restored after
    // `action`.
    const int saved = dup(2);
    dup2(fileno(capture), 2);
    action();
    // Flushes again so everything `action` wrote through stdio reaches the temporary file before
    // descriptor 2 is restored.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // Descriptor 2 was a duplicate of `capture`'s descriptor, so they share one file offset.
    // `ftell` therefore gives the number of bytes written.
    std::string text(ftell(capture), '\0');
    rewind(capture);
    text.resize(fread(&text[0], 1, text.size(), capture));
    fclose(capture);
    return text;
}

TEST_F(ScriptFileOnDisk, NonFiniteNumbersAreSaidOncePerLoadWithTheFirstLine) {
    std::ofstream(path) << "4\n" << numbers(0, 0.5f) << "\n" << numbers(1e30f, 0.5f) << "\ninf" << numbers(0, 0.5f).substr(1)
                        << "\n" << "nan" << numbers(0, 0.5f).substr(1) << "\n";
    const std::string said = standardErrorOf([&] { EXPECT_TRUE(loadScriptFile(path.c_str())); });
    EXPECT_EQ(said, "script: \"" + path +
                        "\" line 4: a number that is not finite (inf, nan or too large) was read as its default"
                        " (so were numbers on 1 more line)\n");
    ASSERT_EQ(keyCount(), 4);
    EXPECT_EQ(timeLine.keyframes[1].time, 1e30f) << "a huge finite time is kept";
    EXPECT_EQ(timeLine.keyframes[2].time, 0.0f);

    std::ofstream(path) << "1\n" << numbers(2, 0.5f) << "\n";
    // Reopening with `ofstream` truncates the file before the new text.
    EXPECT_EQ(standardErrorOf([&] { EXPECT_TRUE(loadScriptFile(path.c_str())); }), "") << "a clean load says nothing";
}

TEST_F(ScriptFileOnDisk, AFailedSaveLeavesThePreviousFileIntact) {
    const std::string previous = "2\n" + halves("0.00") + halves("183.50");
    std::ofstream(path) << previous;
    // A child process whose file-size limit makes the writes fail part-way,
    // as a full disk would.
    pid_t child = fork();
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {4096, 4096};
        // 4096 bytes is far less than 500 saved lines of 18 values each, so the save fails
        // part-way.
        setrlimit(RLIMIT_FSIZE, &limit);
        timeLine.keyframes.clear();
        for (int i = 0; i < 500; ++i) timeLine.keyframes.push_back(keyAt((float)i));
        // `_exit` skips the exit-time handlers the child copied from the parent. The exit status
        // carries the result: 0 only if the save returned -1.
        _exit(saveScriptFile(path.c_str()) == -1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must report its failure";
    EXPECT_EQ(fileText(path), previous);
    // Only script.txt remains, so the failed save left no temporary file and made no backup.
    EXPECT_EQ(filesIn(dir), 1) << "the file alone: nothing was replaced, so no backup, and no temporary file";
}

}  // namespace
