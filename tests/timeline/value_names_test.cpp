/*
 * Tests the value-name loader: each case writes a names file into a fresh scratch folder, or
 * writes none, then loads it and reads names 0, 1, 2 and 17 back. The expected results set the
 * rules. Each line holds one name, trimmed, and CRLF endings are accepted. Blank or missing lines
 * keep their "value N" default. At most eighteen names are read. Lines longer than 39 bytes are
 * cut at a character boundary, and the rest of the line is dropped. A folder in place of the file
 * gives the defaults, and any index outside 0..17 gives an empty string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../gpu/scratch_dir.h"
#include "timeline/value_names.h"

namespace {

struct NamesCase {
    const char* rule;
    // Null and "" are different cases: null writes no file, while "" writes an empty one, and both
    // must give the defaults.
    const char* file;  // nullptr: no file at all
    std::vector<std::string> expected;  // names 0, 1, 2 and 17
};

std::string longName(size_t length) { return std::string(length, 'x'); }

TEST(ValueNames, OneNameALineWithDefaultsForTheRest) {
    // "é" is two bytes: a cut inside it would leave a broken character.
    const std::string accented = std::string(38, 'a') + "\xc3\xa9" + "zz";
    // The 600-byte line must come back as its first 39 bytes, and "Ring" must still be name 1,
    // which shows the rest of the long line is skipped and not read as a new name.
    const std::string overlong = longName(600) + "\nRing\n";
    std::string eighteen;
    for (int i = 0; i < 18; ++i) eighteen += "n" + std::to_string(i) + "\n";
    const std::string more = eighteen + "nineteenth\n";
    const NamesCase cases[] = {
        {"no file", nullptr, {"value 0", "value 1", "value 2", "value 17"}},
        {"empty file", "", {"value 0", "value 1", "value 2", "value 17"}},
        {"short file", "Sphere\nRing\n", {"Sphere", "Ring", "value 2", "value 17"}},
        {"no final line end", "Sphere\nRing", {"Sphere", "Ring", "value 2", "value 17"}},
        {"CRLF and blanks trimmed", "  Sphere \r\nRing\t\r\n", {"Sphere", "Ring", "value 2", "value 17"}},
        {"an empty line keeps its default", "Sphere\n\n  \nTwist\n", {"Sphere", "value 1", "value 2", "value 17"}},
        {"inner blanks stay", "Hue shift\n", {"Hue shift", "value 1", "value 2", "value 17"}},
        {"percent signs are plain text", "100% %s\n", {"100% %s", "value 1", "value 2", "value 17"}},
        {"eighteen names, the nineteenth ignored", more.c_str(), {"n0", "n1", "n2", "n17"}},
        {"an overlong line is cut and its rest skipped", overlong.c_str(), {longName(39), "Ring", "value 2", "value 17"}},
        {"cut at a character boundary", accented.c_str(), {std::string(38, 'a'), "value 1", "value 2", "value 17"}},
    };
    for (const NamesCase& c : cases) {
        // Each case gets its own ScratchDir, so a file from one case cannot leak into the next;
        // the "no file" case depends on this.
        ScratchDir dir;
        if (c.file) {
            ASSERT_TRUE(ScratchDir::write("value-names.txt", std::string(c.file)));
        }
        loadValueNames("value-names.txt");
        const int indices[] = {0, 1, 2, 17};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(valueName(indices[k]), c.expected[k]) << c.rule << ", name " << indices[k];
    }
}

TEST(ValueNames, AFolderInPlaceOfTheFileGivesTheDefaults) {
    ScratchDir dir;
    // Writing a file inside "value-names.txt" turns that path into a folder.
    ASSERT_TRUE(ScratchDir::write("value-names.txt/inside", std::string("Sphere\n")));
    loadValueNames("value-names.txt");
    EXPECT_STREQ(valueName(0), "value 0");
}

TEST(ValueNames, OutsideTheEighteenIsEmpty) {
    // A path that cannot exist gives the defaults, so this test only checks where the index bounds
    // lie.
    loadValueNames("/nonexistent/value-names.txt");
    EXPECT_STREQ(valueName(-1), "");
    EXPECT_STREQ(valueName(18), "");
    EXPECT_STREQ(valueName(9), "value 9");
}

}  // namespace
