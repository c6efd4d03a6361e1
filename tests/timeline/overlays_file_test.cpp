// "overlays.txt": a good file, each kind of bad line (said with the file and
// the line, the rest of the file still read), no file at all, a folder in
// its place, and the placement -new writes for a music's length.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "timeline/overlays_file.h"

namespace {

// Compares only the four overlay times, each exactly.
bool sameOverlays(const Overlays& a, const Overlays& b) {
    return a.codeCredit == b.codeCredit && a.musicCredit == b.musicCredit && a.vignetteStart == b.vignetteStart &&
           a.vignetteSettled == b.vignetteSettled;
}

TEST(OverlaysFile, AGoodFileSetsEveryOverlay) {
    Overlays read;
    std::vector<std::string> problems;
    // The text mixes comment lines, a blank line, a trailing comment, a tab separator and a CRLF
    // line end, none of which may be reported.
    parseOverlaysText("# a piece of 76.5 s\n\ncode-credit 53   # the first credit\nmusic-credit\t56\n"
                      "vignette-start 9.5\r\nvignette-settled 58\n",
                      "overlays.txt", &read, &problems);
    EXPECT_TRUE(problems.empty()) << problems[0];
    EXPECT_EQ(read.codeCredit, 53.0);
    EXPECT_EQ(read.musicCredit, 56.0);
    EXPECT_EQ(read.vignetteStart, 9.5);
    EXPECT_EQ(read.vignetteSettled, 58.0);
}

// Each bad line is told with the file and its line; that setting keeps the
// shipped value and the good lines around it still count.
TEST(OverlaysFile, EachBadLineIsToldAndKeepsTheShippedValue) {
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"credits 12", "overlays.txt:2: unknown setting \"credits\""},
        {"code-credit", "overlays.txt:2: \"code-credit\" has no value; code-credit stays 160"},
        {"code-credit 12 14", "overlays.txt:2: more than one value after \"code-credit\"; code-credit stays 160"},
        {"code-credit twelve", "overlays.txt:2: code-credit \"twelve\" is not a number; code-credit stays 160"},
        {"code-credit 12s", "overlays.txt:2: code-credit \"12s\" is not a number"},
        {"code-credit nan", "overlays.txt:2: code-credit \"nan\" is not a number"},
        {"code-credit inf", "overlays.txt:2: code-credit \"inf\" is not a number"},
        {"code-credit 1e999", "overlays.txt:2: code-credit \"1e999\" is not a number"},
        {"vignette-start 0.4", "overlays.txt:2: vignette-start 0.4 lies outside 0.5 to 1000; vignette-start stays 17"},
        {"vignette-start 1001", "overlays.txt:2: vignette-start 1001 lies outside 0.5 to 1000"},
        {"vignette-settled 0", "overlays.txt:2: vignette-settled 0 lies outside above 0 seconds; vignette-settled stays 165"},
        {"vignette-settled -3", "overlays.txt:2: vignette-settled -3 lies outside above 0 seconds"},
        {"music-credit 40", "overlays.txt:2: music-credit given again (first on line 1, which counts)"},
    };
    for (const auto& c : cases) {
        Overlays read;
        std::vector<std::string> problems;
        parseOverlaysText(std::string("music-credit 30\n") + c.line + "\nvignette-settled 70\n", "overlays.txt",
                          &read, &problems);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        // rfind at position 0 is a prefix test, so a row may list only the head of the message.
        EXPECT_EQ(problems[0].rfind(c.said, 0), 0u) << problems[0];
        // Nothing else in the text sets code-credit or vignette-start, so after any bad line they
        // hold their shipped values.
        EXPECT_EQ(read.codeCredit, 160.0) << c.line;
        EXPECT_EQ(read.vignetteStart, 17.0) << c.line;
        EXPECT_EQ(read.musicCredit, 30.0) << "the line before still counts: " << c.line;
        EXPECT_EQ(read.vignetteSettled, 70.0) << "the line after still counts: " << c.line;
    }
}

// Each test gets a fresh folder: mkdtemp replaces the XXXXXX in the array in place, and TearDown
// removes the whole folder.
class OverlaysOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pd-overlays-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    std::string dir;
};

TEST_F(OverlaysOnDisk, NoFileIsTheShippedPieceAndAFolderIsTold) {
    Overlays read;
    std::vector<std::string> problems;
    // A missing file returns 0, reports nothing, and leaves the shipped values.
    EXPECT_EQ(readOverlaysFile((dir + "/overlays.txt").c_str(), &read, &problems), 0);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(sameOverlays(read, Overlays()));

    // A folder at the same path returns -1 and gives one problem naming the path, and the shipped
    // values stay.
    ASSERT_EQ(mkdir((dir + "/overlays.txt").c_str(), 0700), 0);
    EXPECT_EQ(readOverlaysFile((dir + "/overlays.txt").c_str(), &read, &problems), -1);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("overlays.txt: "), std::string::npos) << problems[0];
    EXPECT_TRUE(sameOverlays(read, Overlays()));
}

TEST_F(OverlaysOnDisk, AFileIsToldByItsPath) {
    const std::string path = dir + "/overlays.txt";
    std::ofstream(path) << "code-credit 12\nvignette 3\n";
    Overlays read;
    std::vector<std::string> problems;
    EXPECT_EQ(readOverlaysFile(path.c_str(), &read, &problems), 1);
    EXPECT_EQ(read.codeCredit, 12.0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(path + ":2: unknown setting \"vignette\"", 0), 0u) << problems[0];
}

TEST(OverlaysFile, TheWrittenTextReadsBack) {
    for (double length : {183.5, 76.5, 61.234567, 20.0, 3.0}) {
        const Overlays placed = overlaysForLength(length);
        Overlays read;
        // Every field starts at -1, so each one must come from the written text.
        read.codeCredit = read.musicCredit = read.vignetteStart = read.vignetteSettled = -1;
        std::vector<std::string> problems;
        parseOverlaysText(overlaysText(placed), "overlays.txt", &read, &problems);
        EXPECT_TRUE(problems.empty()) << length;
        EXPECT_TRUE(sameOverlays(read, placed)) << length;
    }
}

// Each row matches code-credit at length - 23.5, music-credit at length - 20.5, and
// vignette-settled at length - 18.5 but no earlier than half the length. For 30 s, 11.5 becomes
// 15. Credits are never below 0 and stay 3 s apart, so for 20 s, -3.5 becomes 0 and the music
// credit becomes 3. vignette-start stays at 17 in every row.
TEST(OverlaysFile, PlacedBeforeTheMusicsEndAsTheShippedPieceIs) {
    const struct {
        double length;
        double code, music, settled;
    } cases[] = {
        {183.5, 160.0, 163.0, 165.0},   // the shipped piece: its own values
        {76.5, 53.0, 56.0, 58.0},       // 23.5, 20.5 and 18.5 s before the end
        {60.0004, 36.5, 39.5, 41.5},    // to the millisecond
        {30.0, 6.5, 9.5, 15.0},         // the fade ends no earlier than half-way
        {20.0, 0.0, 3.0, 10.0},         // the credits from 0 s, 3 s apart
    };
    for (const auto& c : cases) {
        const Overlays placed = overlaysForLength(c.length);
        EXPECT_EQ(placed.codeCredit, c.code) << c.length;
        EXPECT_EQ(placed.musicCredit, c.music) << c.length;
        EXPECT_EQ(placed.vignetteSettled, c.settled) << c.length;
        EXPECT_EQ(placed.vignetteStart, 17.0) << c.length;
    }
}

}  // namespace
