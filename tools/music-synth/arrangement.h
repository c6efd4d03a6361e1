// The piece's form: tempo, length and sections. Shared by the music
// synthesizer (which plays it) and the script generator (which keyframes the
// picture to it), so that the two can never drift apart. Plain constants and
// one fixed table; no code.
#pragma once

constexpr int kSampleRate = 44100;
constexpr double kTempoBpm = 120.0;
constexpr double kBeatSeconds = 60.0 / kTempoBpm;  // 0.5 s
constexpr double kBarSeconds = 4.0 * kBeatSeconds;  // 2 s, four beats
constexpr int kBarCount = 91;                       // bars 0 to 90; the last chord rings on
// 183.5 s exactly: the final chord's tail after bar 90 ends. The player quits
// 0.2 s before the end, and the credits need the piece to run past 168 s.
constexpr long kMusicSamples = 8092350;
constexpr double kMusicSeconds = (double)kMusicSamples / kSampleRate;

enum SectionKind { kIntro, kBuild, kPeak, kBreakdown, kOutro };

struct Section {
    const char* name;
    SectionKind kind;
    int firstBar;
    int barCount;
};

// Times are firstBar x 2 s: 0, 16, 24, 40, 56, 88, 104, 120, 128, 144, 160, 176.
constexpr Section kSections[] = {
    {"intro", kIntro, 0, 8},             // pad alone, the arpeggio fades in
    {"intro-hats", kIntro, 8, 4},        // closed hats, riser
    {"build", kBuild, 12, 8},            // kick and bass enter
    {"build-clap", kBuild, 20, 8},       // clap, open hats, riser and roll
    {"peak", kPeak, 28, 16},             // the lead melody
    {"peak-high", kPeak, 44, 8},         // the lead an octave up
    {"breakdown", kBreakdown, 52, 8},    // no drums: pad, arpeggio, echoes
    {"breakdown-rise", kBuild, 60, 4},   // kick returns under a riser and roll
    {"peak-2", kPeak, 64, 8},            // everything, lead with harmony
    {"peak-2b", kPeak, 72, 8},
    {"outro", kOutro, 80, 8},            // kick and hats only under the credits
    {"outro-end", kOutro, 88, 3},        // pad and arpeggio fade, last chord rings
};
constexpr int kSectionCount = sizeof(kSections) / sizeof(kSections[0]);
