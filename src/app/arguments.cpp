/*
 * Checks the command line against one table of known arguments and writes the usage or a refusal
 * before the program does anything else. checkArguments walks argv once, skipping the values each
 * whole-name argument takes, and keeps the first word nothing matches. usageText builds the help
 * from the same table, then adds the key and file lists. answerCommandLine turns the verdict into
 * output and an exit status.
 */
#include "app/arguments.h"

#include <cstdio>
#include <cstring>

// Row order is the order the usage lists them in. The words of each value string set how many
// following arguments that row consumes.
const KnownArgument kKnownArguments[] = {
    {"-editor", nullptr, ArgumentMatch::Inside, "edit the keyframes in the editor (it always loops)"},
    {"-loop", nullptr, ArgumentMatch::Inside, "play again from the start when the music ends"},
    {"-capture", "FILE", ArgumentMatch::Whole, "render the piece into the MP4 video FILE instead of playing it"},
    {"-fps", "N", ArgumentMatch::Whole, "with -capture: frames per second, 1 to 240 (60)"},
    {"-size", "WxH", ArgumentMatch::Whole, "with -capture: the video's size, even, 16 to 8192 (1920x1080)"},
    {"-from", "SECONDS", ArgumentMatch::Whole, "with -capture: start this far into the piece (0)"},
    {"-to", "SECONDS", ArgumentMatch::Whole, "with -capture: end before this time (at most where the player would quit)"},
    {"-frames", "FIRST-LAST", ArgumentMatch::Whole, "with -capture: draw only these frames of the stretch"},
    {"-no-sound", nullptr, ArgumentMatch::Whole, "with -capture: the video without its sound, to be joined later"},
    {"-lossless-copy", "COPY", ArgumentMatch::Whole, "with -capture: also write the frames losslessly to COPY"},
    {"-lossless", nullptr, ArgumentMatch::Whole, "with -capture: the frames alone, lossless, to be joined later"},
    {"-sound-only", nullptr, ArgumentMatch::Whole, "with -capture: the sound track alone, to be joined later"},
    {"-join", "LIST", ArgumentMatch::Whole, "with -capture: join the videos named in LIST into FILE, with the music"},
    {"-join-sound", "SOUND", ArgumentMatch::Whole, "with -join: the sound track made apart (-sound-only)"},
    {"-frame-count", nullptr, ArgumentMatch::Whole, "with -capture: print how many frames it would draw"},
    {"-tempo", nullptr, ArgumentMatch::Whole, "print the music's detected tempo as tempo.txt lines, then exit"},
    {"-new", "DIR MUSIC", ArgumentMatch::Whole, "make DIR a new piece for MUSIC (any file ffmpeg reads), then exit"},
    {"--help", nullptr, ArgumentMatch::Whole, "print this help and exit"},
    {"-h", nullptr, ArgumentMatch::Whole, "the same as --help"},
};
// Counted from the array itself, so adding a row needs no other change.
const size_t kKnownArgumentCount = sizeof kKnownArguments / sizeof kKnownArguments[0];

namespace {

const char* const kProgram = "particle-demo";

const char* const kKeys =
    "Keys (none with Alt held; in the editor none while a text field has the keyboard):\n"
    "  Escape                 quit (the editor writes its autosave first); in a text field: leave the field\n"
    "  Space                  pause or resume the music\n"
    "  B                      jump to the selected keyframe's time\n"
    "  N / M                  select the previous / next keyframe\n"
    "  Ctrl+Z                 editor: undo the last change to the keyframes\n"
    "  Ctrl+Shift+Z, Ctrl+Y   editor: redo\n"
    "  Ctrl+S                 editor: save script.txt, as \"Save\" does\n"
    "  Delete                 editor: delete the selected keyframes (the first and the last stay)\n"
    "  Left / Right           editor: move the selection one grid division (with Shift: one bar)\n"
    "  Ctrl+A                 editor: select every keyframe\n"
    "  Ctrl+C / Ctrl+X        editor: copy / cut the selection (also to the system clipboard)\n"
    "  Ctrl+V                 editor: paste at the playhead, snapped (Ctrl+Shift+V: where it is)\n"
    "  [ / ]                  editor: the loop's start / end at the playhead, snapped (with Shift: where it is)\n"
    "  L                      editor: turn the loop on or off\n";

const char* const kFiles =
    "Files, in the working folder:\n"
    "  music.mp3              the music\n"
    "  script.txt             the keyframes the player reads; the editor's Save and Load\n"
    "  script.autosave.txt    the keyframes the editor reads at start and writes while editing and at exit\n"
    "  shaders/, textures/    the cloud's shaders and the images\n"
    "  imgui.ini              the editor's window places\n"
    "  value-names.txt        the names of the 18 values in the editor\n"
    "  tempo.txt              the tempo (bpm, first downbeat, beats a bar): the editor's grid, the shaders'\n"
    "                         \"beat\", \"bpm\", \"beatsPerBar\"; -tempo prints one\n"
    "  overlays.txt           when the credits show and the vignette settles\n";

bool isHelp(const char* word) { return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0; }

const KnownArgument* wholeArgument(const char* word) {
    for (size_t i = 0; i < kKnownArgumentCount; ++i)
        if (kKnownArguments[i].match == ArgumentMatch::Whole && std::strcmp(kKnownArguments[i].name, word) == 0)
            return &kKnownArguments[i];
    return nullptr;
}

// One value per space-separated word of the usage name: "DIR MUSIC" gives 2, "FILE" gives 1, and a
// switch with nullptr gives 0.
int valueCount(const KnownArgument* known) {
    if (!known->value) return 0;
    int words = 1;
    for (const char* c = known->value; *c; ++c)
        if (*c == ' ') ++words;
    return words;
}

// Substring match on Inside rows only: "x-editor-y" holds "-editor" and passes, while "-edit"
// holds neither name and does not.
bool holdsInsideArgument(const char* word) {
    for (size_t i = 0; i < kKnownArgumentCount; ++i)
        if (kKnownArguments[i].match == ArgumentMatch::Inside && std::strstr(word, kKnownArguments[i].name))
            return true;
    return false;
}

}  // namespace

ArgumentCheck checkArguments(int argc, const char* const* argv) {
    // Starts as Run with no unknown word; the verdict changes at most once below, for the first
    // unknown word.
    ArgumentCheck check = {ArgumentVerdict::Run, ""};
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // Only exact Whole names hit here, so "-fps60" falls through to the checks below. A value
        // missing at the end of argv is not reported by this function.
        if (const KnownArgument* known = wholeArgument(word)) {
            help = help || isHelp(word);
            // Its values, whatever they hold: one a word of the usage's name for them.
            for (int n = valueCount(known); n > 0 && i + 1 < argc; --n) ++i;
            continue;
        }
        // Inside matches take no values, so the word after one is checked on its own.
        if (holdsInsideArgument(word)) continue;
        // Later unknown words leave the first one in place.
        if (check.verdict == ArgumentVerdict::Run) check = {ArgumentVerdict::Unknown, word};
    }
    // Help overrides an Unknown verdict: "--help -bogus" prints the usage and ends with status 0.
    if (help) check = {ArgumentVerdict::Help, ""};
    return check;
}

// The synopsis lines are fixed text; only the argument list below follows kKnownArguments.
std::string usageText() {
    std::string text = std::string("usage: ") + kProgram + " [-editor] [-loop]\n" + "       " + kProgram +
                       " -capture FILE [-fps N] [-size WxH] [-from SECONDS] [-to SECONDS]\n" + "       " + kProgram +
                       " -tempo\n" + "       " + kProgram + " -new DIR MUSIC\n\n" +
                       "Plays music.mp3 full-screen with the keyframed point cloud; with -editor, the same inside the\n"
                       "keyframe editor. A long capture spread over a Slurm cluster, or over several processes here:\n"
                       "scripts/capture-farm in the source tree (its head tells how).\n\nArguments:\n";
    for (size_t i = 0; i < kKnownArgumentCount; ++i) {
        const KnownArgument& a = kKnownArguments[i];
        std::string left = std::string("  ") + a.name + (a.value ? std::string(" ") + a.value : "");
        // Name and value are padded to 25 columns so the help texts line up; a longer left part
        // would be kept whole and push its help to the right.
        if (left.size() < 25) left.resize(25, ' ');
        text += left + a.help + "\n";
    }
    text += "  (-editor and -loop are also found inside longer words)\n\n";
    text += kKeys;
    text += "\n";
    text += kFiles;
    return text;
}

int answerCommandLine(int argc, const char* const* argv) {
    const ArgumentCheck check = checkArguments(argc, argv);
    switch (check.verdict) {
    case ArgumentVerdict::Help:
        std::fputs(usageText().c_str(), stdout);
        std::fflush(stdout);
        return 0;
    case ArgumentVerdict::Unknown:
        // The word is quoted as given, followed by the hint to --help.
        std::fprintf(stderr, "%s: unknown argument \"%s\" (%s --help shows the usage)\n", kProgram,
                     check.unknown.c_str(), kProgram);
        return 2;
    case ArgumentVerdict::Run: break;
    }
    // Reached only for Run, because the other two cases return inside the switch.
    return -1;
}
