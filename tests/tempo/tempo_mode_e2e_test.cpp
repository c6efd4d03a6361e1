// `particle-demo -tempo`, the real program in a scratch folder: what it
// prints is a tempo file the editor reads back, and a music file it cannot
// read is one line on standard error and status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness.h"
#include "test_pieces.h"
#include "timeline/tempo_file.h"

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// The program with `args` in `folder`, its standard error kept beside it.
Outcome runIn(const e2e::Scratch& folder, const std::string& args) {
    const std::string errors = folder.dir() + "/../tempo-stderr.txt";
    Outcome run;
    run.status = e2e::runCommand(
        {"sh", "-c", "cd '" + folder.dir() + "' && exec '" + e2e::programPath() + "' " + args + " 2>'" + errors + "'"},
        &run.out, 120);
    run.err = folder.read("../tempo-stderr.txt");
    return run;
}

int lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(TempoMode, PrintsATempoFileOfTheMusicsBeat) {
    const TestPiece& piece = *findTestPiece("steady_128");
    const std::string mp3 = testPieceMp3(piece, PIECES_DIR, "");
    ASSERT_FALSE(mp3.empty());
    e2e::Scratch folder(0.0);
    ASSERT_TRUE(folder.ok()) << folder.error();
    ASSERT_EQ(e2e::runCommand({"cp", mp3, folder.path("music.mp3")}), 0);
    // The scratch folder is a copy of demo/, which may hold a user's own files.
    const std::vector<std::string> before = folder.list();

    const Outcome run = runIn(folder, "-tempo");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Tempo read;
    std::string why;
    ASSERT_EQ(parseTempoText(run.out, piece.seconds, &read, &why), 0) << why << "\n" << run.out;
    EXPECT_NEAR(read.bpm, 128.0, 0.05);
    EXPECT_NEAR(read.offset, piece.firstBeat, 0.010);
    EXPECT_EQ(read.beatsPerBar, 4);
    const size_t at = run.out.find("\n# confidence ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const double confidence = std::atof(run.out.c_str() + at + 14);
    EXPECT_GT(confidence, 0.7);
    EXPECT_LE(confidence, 1.0);
    EXPECT_EQ(folder.list(), before) << "nothing written";
}

TEST(TempoMode, MusicThatCannotBeReadIsOneLineAndStatusOne) {
    struct Case {
        const char* rule;
        const char* music;  // the bytes of "music.mp3"; null: no such file
    };
    const Case cases[] = {
        {"no music.mp3", nullptr},
        {"not an mp3", "plain text, no frame of music in it\n"},
    };
    for (const Case& c : cases) {
        e2e::Scratch folder(0.0);
        ASSERT_TRUE(folder.ok()) << folder.error();
        if (c.music) folder.write("music.mp3", c.music);
        const Outcome run = runIn(folder, "-tempo");
        EXPECT_EQ(run.status, 1) << c.rule;
        EXPECT_EQ(run.out, "") << c.rule;
        EXPECT_EQ(lines(run.err), 1) << c.rule << ": " << run.err;
        EXPECT_NE(run.err.find("music.mp3"), std::string::npos) << c.rule << ": " << run.err;
    }
}

TEST(TempoMode, TakesNoOtherArguments) {
    e2e::Scratch folder(0.0);
    ASSERT_TRUE(folder.ok()) << folder.error();
    const Outcome run = runIn(folder, "-tempo -editor");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lines(run.err), 1) << run.err;
}

}  // namespace
