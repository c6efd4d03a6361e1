// The user's keyframes across runs, end to end: the set-up's first autosave,
// damaged autosaves told at start-up and kept as a backup at the end, and
// run.sh refusing an editor nobody could see, and its --help. Every editor runs on its own X server.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::Program;
using e2e::Scratch;
using e2e::XServer;

const double kStartBound = 120;
const double kExitBound = 60;
const std::string kSourceDir = E2E_SOURCE_DIR;

#define ASSERT_READY(x, s)                \
    ASSERT_TRUE((x).ok()) << (x).error(); \
    ASSERT_TRUE((s).ok()) << (s).error()

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// An unprivileged user for the rows about permissions (tests run as root,
// whom no file mode stops).
const std::vector<std::string> kAsUser = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

// Starts the editor in `s` (through `launcher`) and ends it with Escape;
// `errors` gets its standard error.
void runEditorToEscape(const XServer& x, const Scratch& s, const std::string& name, std::string* errors,
                       const std::vector<std::string>& launcher = {}) {
    Program p(x, s, {"-editor"}, {}, launcher);
    unsigned long w = p.waitForWindow(kStartBound);
    ASSERT_NE(w, 0u) << name << "\n" << p.errors();
    ASSERT_TRUE(x.focus(w));
    ASSERT_TRUE(x.key("Escape"));
    EXPECT_EQ(p.waitForExit(kExitBound), 0) << name << "\n" << p.errors();
    *errors = p.errors();
}

// The set-up's step on a fresh copy of the demo gives the editor the piece's
// keyframes; a second set-up leaves the autosave the editor wrote alone.
TEST(FirstEditorRun, TheSetUpsAutosaveOpensTheShippedPiece) {
    XServer x;
    Scratch s(3.0);
    ASSERT_READY(x, s);
    ASSERT_FALSE(s.exists("script.autosave.txt")) << "a fresh copy has no autosave";
    const std::vector<float> piece = e2e::scriptTimes(s.read("script.txt"));
    ASSERT_GT(piece.size(), 2u) << "the shipped script holds more than the two defaults";

    const std::string seed = kSourceDir + "/scripts/seed-autosave.sh";
    ASSERT_EQ(e2e::runCommand({seed, s.dir()}), 0);
    std::string errors;
    runEditorToEscape(x, s, "first run", &errors);
    EXPECT_EQ(e2e::scriptTimes(s.read("script.autosave.txt")), piece)
        << "the editor opened (and saved back) the shipped piece, not two flat keyframes";
    EXPECT_EQ(occurrences(errors, "script.autosave.txt"), 0) << errors;

    s.write("script.autosave.txt", e2e::scriptText({0.0f, 1.0f, 3.0f}));
    ASSERT_EQ(e2e::runCommand({seed, s.dir()}), 0);
    EXPECT_EQ(s.read("script.autosave.txt"), e2e::scriptText({0.0f, 1.0f, 3.0f})) << "an edited autosave stays";
}

// ./run.sh refuses an editor without a display before it sets anything up.
TEST(FirstEditorRun, RunShRefusesAnEditorWithoutADisplay) {
    const std::vector<std::vector<std::string>> rows = {{"-editor"}, {"-loop", "-editor"}};
    for (const std::vector<std::string>& args : rows) {
        std::vector<std::string> argv = {"bash", "-c", "\"$0\" \"$@\" 2>&1", kSourceDir + "/run.sh"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string output;
        EXPECT_EQ(e2e::runCommand(argv, &output, 30, {"DISPLAY=", "WAYLAND_DISPLAY="}), 2) << args.back();
        EXPECT_EQ(occurrences(output, "\n"), 1) << "one line: " << output;
        EXPECT_NE(output.find("display"), std::string::npos) << output;
    }
}

// ./run.sh --help prints its usage and the program's, and sets up, builds and starts nothing.
TEST(FirstEditorRun, RunShHelpOnlyPrintsTheUsage) {
    for (const char* help : {"--help", "-h"}) {
        std::vector<std::string> argv = {"bash", "-c", "\"$0\" \"$@\" 2>&1", kSourceDir + "/run.sh", "-editor", help};
        std::string output;
        EXPECT_EQ(e2e::runCommand(argv, &output, 30, {"DISPLAY=", "WAYLAND_DISPLAY="}), 0) << help;
        EXPECT_EQ(output.rfind("usage: ./run.sh", 0), 0u) << output;
        const bool built = access((kSourceDir + "/build/particle-demo").c_str(), X_OK) == 0;
        EXPECT_NE(output.find(built ? "usage: particle-demo" : "not built yet"), std::string::npos) << output;
        EXPECT_EQ(output.find("starting"), std::string::npos) << output;
        EXPECT_EQ(output.find("setup:"), std::string::npos) << output;
    }
}

// A damaged autosave is told once at start-up, and after the run its bytes
// are in "script.autosave.txt.bak" whether or not the exit autosave could
// write, unless its user could neither read nor write it: then they stay in
// the file itself, untouched, and the keyframes go to a recovered file beside
// it. A failed exit autosave is said too.
TEST(DamagedAutosave, ToldAtStartUpAndKeptAsTheBackup) {
    const std::string good = e2e::scriptText({0.0f, 1.0f, 3.0f});
    const int kFolder = -1;
    struct Case {
        const char* name;
        std::string bytes;     // the autosave's content
        int mode;              // its permissions, or kFolder for a folder in its place
        bool asUser;           // the editor runs as an unprivileged user who owns the folder
        const char* told;      // what standard error says at start-up; null for nothing
        const char* saveSays;  // what it says when the exit autosave fails; null when it succeeds
        bool backedUp = true;  // the old bytes in the backup; else in the file itself
    };
    const Case cases[] = {
        {"a good autosave: nothing told, still backed up", good, 0644, false, nullptr, nullptr},
        {"empty", "", 0644, false, "holds no keyframe", nullptr},
        {"random bytes", std::string("\x8f\x02\xfe garbage \x01\xff\n\x7f", 16), 0644, false, "holds no keyframe",
         nullptr},
        {"a count of 0", "0\n" + e2e::scriptText({0.0f, 3.0f}).substr(2), 0644, false, "holds no keyframe", nullptr},
        {"a folder in its place", "", kFolder, false, "could not be read (not a regular file)", "not a regular file"},
        {"unreadable for its user (write-only)", good, 0200, true, "could not be read (Permission denied)", nullptr},
        {"neither readable nor writable for its user", good, 0000, true, "could not be read (Permission denied)",
         "Permission denied", false},
    };
    for (const Case& c : cases) {
        XServer x;
        Scratch s(3.0);
        ASSERT_READY(x, s);
        const std::string autosave = s.path("script.autosave.txt");
        if (c.mode == kFolder) {
            ASSERT_EQ(mkdir(autosave.c_str(), 0755), 0);
        } else {
            s.write("script.autosave.txt", c.bytes);
            ASSERT_EQ(chmod(autosave.c_str(), c.mode), 0);
        }
        if (c.asUser) {
            // The scratch folder and the one above it (private to root) become the user's.
            const std::string above = s.dir().substr(0, s.dir().rfind('/'));
            ASSERT_EQ(e2e::runCommand({"chown", "-R", "65534:65534", above}), 0);
        }
        std::string errors;
        runEditorToEscape(x, s, c.name, &errors, c.asUser ? kAsUser : std::vector<std::string>{});
        if (c.told) {
            EXPECT_EQ(occurrences(errors, c.told), 1) << c.name << ": told once\n" << errors;
            EXPECT_EQ(occurrences(errors, "\"script.autosave.txt\" " + std::string(c.told)), 1)
                << c.name << ": the message names the file\n" << errors;
        } else {
            // Nothing told of the file at start-up; at the end, its keyframes
            // differing from script.txt, one line says the work is there.
            EXPECT_EQ(occurrences(errors, "script.autosave.txt"), 1) << c.name << "\n" << errors;
            EXPECT_EQ(occurrences(errors, "editor: the keyframes differ from script.txt; the work is in "
                                          "script.autosave.txt"),
                      1)
                << c.name << "\n" << errors;
        }
        if (c.saveSays) {
            EXPECT_EQ(occurrences(errors, "could not save \"script.autosave.txt\": " + std::string(c.saveSays)), 1)
                << c.name << ": the failed exit autosave is said\n" << errors;
        } else {
            EXPECT_EQ(occurrences(errors, "could not save"), 0) << c.name << "\n" << errors;
        }
        if (c.mode == kFolder) {
            struct stat st;
            EXPECT_TRUE(stat(autosave.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << c.name << ": the folder stays";
        } else if (c.backedUp) {
            EXPECT_EQ(s.read("script.autosave.txt.bak"), c.bytes) << c.name << ": the backup holds the old bytes";
        } else {
            EXPECT_EQ(s.read("script.autosave.txt"), c.bytes) << c.name << ": the file keeps its bytes";
            EXPECT_FALSE(s.exists("script.autosave.txt.bak")) << c.name << ": no second name of the file";
            EXPECT_EQ(occurrences(errors, "the keyframes were saved to \"script.autosave.recovered-"), 1)
                << c.name << ": the recovered file is named\n" << errors;
        }
    }
}

}  // namespace
