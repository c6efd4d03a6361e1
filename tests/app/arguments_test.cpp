// The command line's known arguments: what runs, what prints the usage, and
// the first argument refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arguments.h"

namespace {

TEST(Arguments, UnknownOnesAreRefusedAndTheModesFoundAnywhereAreNot) {
    struct Case {
        std::vector<const char*> argv;  // without the program name
        ArgumentVerdict verdict;
        const char* unknown;
    };
    const Case cases[] = {
        {{}, ArgumentVerdict::Run, ""},
        {{"-editor", "-loop"}, ArgumentVerdict::Run, ""},
        {{"x-editorx", "--looping"}, ArgumentVerdict::Run, ""},  // inside longer words, as always
        {{"-editr"}, ArgumentVerdict::Unknown, "-editr"},         // a typo no longer plays
        {{"-Editor"}, ArgumentVerdict::Unknown, "-Editor"},       // other capitals were never a mode
        {{"-editor", "script.txt"}, ArgumentVerdict::Unknown, "script.txt"},
        {{"-loop", "-x", "-y"}, ArgumentVerdict::Unknown, "-x"},  // the first one is named
        {{""}, ArgumentVerdict::Unknown, ""},
        {{"-capture", "out.mp4", "-fps", "30", "-size", "1280x720", "-from", "96", "-to", "98.5"},
         ArgumentVerdict::Run, ""},
        {{"-capture", "-weird name.mp4"}, ArgumentVerdict::Run, ""},  // an option's value is only a name
        {{"-capture", "--help"}, ArgumentVerdict::Run, ""},
        {{"-fps"}, ArgumentVerdict::Run, ""},  // a missing value is its reader's to tell
        {{"-new", "my-piece", "song.flac"}, ArgumentVerdict::Run, ""},  // two values
        {{"-new", "-odd dir", "-odd song.wav"}, ArgumentVerdict::Run, ""},
        {{"-new", "my-piece", "song.flac", "extra"}, ArgumentVerdict::Unknown, "extra"},
        {{"--help"}, ArgumentVerdict::Help, ""},
        {{"-h"}, ArgumentVerdict::Help, ""},
        {{"-editr", "--help"}, ArgumentVerdict::Help, ""},  // asking for help wins
        {{"--HELP"}, ArgumentVerdict::Unknown, "--HELP"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"particle-demo"};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        std::string line;
        for (const char* a : c.argv) line += std::string(a) + " ";
        const ArgumentCheck check = checkArguments((int)argv.size(), argv.data());
        EXPECT_EQ(check.verdict, c.verdict) << line;
        EXPECT_EQ(check.unknown, c.unknown) << line;
    }
}

TEST(Arguments, TheUsageShowsEveryKnownArgumentTheKeysAndTheFiles) {
    const std::string usage = usageText();
    for (size_t i = 0; i < kKnownArgumentCount; ++i) {
        const KnownArgument& a = kKnownArguments[i];
        const std::string shown = std::string("  ") + a.name + (a.value ? std::string(" ") + a.value : "");
        EXPECT_NE(usage.find(shown), std::string::npos) << a.name;
        EXPECT_NE(usage.find(a.help), std::string::npos) << a.name;
    }
    for (const char* part : {"Keys", "Escape", "Ctrl+S", "Delete", "Left / Right", "Ctrl+A", "Ctrl+C / Ctrl+X", "Ctrl+V",
                             "[ / ]", "  L ", "Files", "script.autosave.txt", "imgui.ini", "tempo.txt", "overlays.txt",
                             "scripts/capture-farm", "-new DIR MUSIC\n"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

}  // namespace
