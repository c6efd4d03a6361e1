#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "gpu/program_file.h"
#include "scratch_dir.h"

namespace {

const char* const kPath = "shaders/p.gprg";

ProgramFile file;  // 64 KiB: static, as in the loader

int split(const std::string& text, ErrorText errorText) {
    memcpy(file.text, text.data(), text.size());
    file.text[text.size()] = 0;
    file.length = (int32_t)text.size();
    return splitProgramFile(&file, kPath, errorText);
}

TEST(SplitProgramFile, NamesBetweenRunsOfWhiteSpace) {
    const struct {
        const char* rule;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"one space", "a.vlsl b.flsl", {"a.vlsl", "b.flsl"}},
        {"CR LF between and after", "a.vlsl\r\nb.flsl\r\n", {"a.vlsl", "b.flsl"}},
        {"tabs, runs, white space first", "\t \na.vlsl\t\tb.glsl \r c.flsl", {"a.vlsl", "b.glsl", "c.flsl"}},
        {"bytes above 0x7F are name bytes", "\xc3\xa9t\xc3\xa9.vlsl \xff.flsl", {"\xc3\xa9t\xc3\xa9.vlsl", "\xff.flsl"}},
        {"a zero byte ends the name's text", std::string("a.vlsl\0junk b.flsl", 18), {"a.vlsl", "b.flsl"}},
        {"three names, no line end", "x y z", {"x", "y", "z"}},
    };
    for (const auto& c : cases) {
        ErrorText errorText = "untouched";
        ASSERT_EQ(split(c.text, errorText), 0) << c.rule << ": " << errorText;
        EXPECT_STREQ(errorText, "untouched") << c.rule;
        ASSERT_EQ(file.nameCount, (int)c.names.size()) << c.rule;
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(file.names[i], c.names[i]) << c.rule;
    }
}

TEST(SplitProgramFile, RefusesAnyOtherNumberOfNames) {
    const struct {
        const char* rule;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "Unsupported number of shaders: 0"},
        {"only white space", " \r\n\t \n", "Unsupported number of shaders: 0"},
        {"one name", "main.vlsl\n", "Unsupported number of shaders: 1"},
        {"other control bytes join names", "a.vlsl\vb.flsl\fc.flsl", "Unsupported number of shaders: 1"},
        {"four names", "a b c d", "Shader Error\nprogram shaders/p.gprg has too many shaders."},
        {"a fourth name after white space", "a\r\nb\r\nc\r\n\r\n\td\r\n", "Shader Error\nprogram shaders/p.gprg has too many shaders."},
    };
    for (const auto& c : cases) {
        ErrorText errorText = "";
        EXPECT_EQ(split(c.text, errorText), -1) << c.rule;
        EXPECT_STREQ(errorText, c.message) << c.rule;
    }
}

TEST(ReadProgramFile, AcceptsUpTo65535Bytes) {
    ScratchDir dir;
    const struct {
        const char* rule;
        size_t size;  // "a.vlsl b.flsl" padded with spaces; 0: no file at all
        int result;
        const char* message;
    } cases[] = {
        {"short", 14, 0, ""},
        {"largest accepted", 65535, 0, ""},
        {"one byte too long", 65536, -1, "Shader Error\nprogram shaders/p.gprg in ./shaders is too long."},
        {"far too long", 200000, -1, "Shader Error\nprogram shaders/p.gprg in ./shaders is too long."},
        {"missing", 0, -1, "IO Error\nCould not open 'shaders/p.gprg' in ./shaders"},
    };
    for (const auto& c : cases) {
        remove(kPath);
        if (c.size) {
            std::string text = "a.vlsl b.flsl";
            text.resize(c.size, ' ');
            ASSERT_TRUE(ScratchDir::write(kPath, text));
        }
        ErrorText errorText = "";
        int result = readProgramFile(kPath, &file, errorText);
        EXPECT_EQ(result, c.result) << c.rule;
        EXPECT_STREQ(errorText, c.message) << c.rule;
        if (result != 0) continue;
        EXPECT_EQ(file.length, (int32_t)c.size) << c.rule;
        EXPECT_EQ(file.text[c.size], 0) << c.rule;
        EXPECT_EQ(splitProgramFile(&file, kPath, errorText), 0) << c.rule;
        EXPECT_EQ(file.nameCount, 2) << c.rule;
    }
}

}  // namespace
