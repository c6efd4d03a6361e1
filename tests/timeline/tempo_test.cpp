// The tempo grid, bars and beats, typed times, tap tempo and "tempo.txt".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_text.h"
#include "timeline/saved_time.h"
#include "timeline/tap_tempo.h"
#include "timeline/tempo.h"
#include "timeline/tempo_file.h"

namespace {

// Builds a tempo with the given bpm and the usual 4 beats a bar and 0 offset.
Tempo tempoOf(double bpm, int beatsPerBar = 4, double offset = 0) {
    Tempo t;
    t.bpm = bpm;
    t.beatsPerBar = beatsPerBar;
    t.offset = offset;
    return t;
}

struct GridCase {
    const char* rule;
    Tempo tempo;
    double secondsPerPixel;
    // Expected results: the length of one grid division in seconds.
    double seconds;     // the division chosen
    int subdivision;    // divisions a beat, or 0 for whole bars
    double bars;        // bars a division, or 0 below a bar
};

// At 120 bpm in 4/4 a beat is 0.5 s and a bar 2 s, so a sixteenth is 0.03125 s. At 0.003 s a pixel
// a sixteenth spans 10.4 px, under 12, and an eighth spans 20.8 px. At 0.05 a beat spans 10 px, so
// whole bars (40 px) are chosen. At 180/900 = 0.2 a bar spans 10 px, so two bars. With one beat a
// bar the beat is reported, not the bar.
TEST(TempoGrid, TheFinestDivisionAtLeastTwelvePixelsWide) {
    const Tempo piece = tempoOf(120);
    const GridCase cases[] = {
        {"narrowest zoom: sixteenths", piece, 0.001, 0.03125, 16, 0},
        {"eighths once sixteenths fall under 12 px", piece, 0.003, 0.0625, 8, 0},
        {"quarters", piece, 0.01, 0.125, 4, 0},
        {"exactly 12 px is enough", piece, 0.125 / 12, 0.125, 4, 0},
        {"halves", piece, 0.02, 0.25, 2, 0},
        {"beats", piece, 0.04, 0.5, 1, 0},
        {"bars once beats fall under 12 px", piece, 0.05, 2.0, 0, 1},
        {"two bars at the whole piece's zoom", piece, 180.0 / 900, 4.0, 0, 2},
        {"three beats a bar at 90 bpm", tempoOf(90, 3), 0.06, 2.0, 0, 1},
        {"one beat a bar: the beat is the bar", tempoOf(60, 1), 0.05, 1.0, 1, 0},
        {"no tempo: no grid", Tempo(), 0.01, 0, 0, 0},
    };
    for (const GridCase& c : cases) {
        const GridStep step = gridStep(c.tempo, c.secondsPerPixel, 12);
        EXPECT_DOUBLE_EQ(step.seconds, c.seconds) << c.rule;
        EXPECT_EQ(step.subdivision, c.subdivision) << c.rule;
        EXPECT_EQ(step.barsPerDivision, c.bars) << c.rule;
        if (c.seconds > 0) {
            // Every grid that exists starts from the tempo's offset, where bar 1 begins.
            EXPECT_EQ(step.origin, c.tempo.offset) << c.rule;
        }
    }
}

// However far out the track is zoomed, the grid keeps at most one line per
// 12 px and never more than twice that spacing: a bounded count on any screen.
TEST(TempoGrid, FarZoomsTakeWholeBarsInPowersOfTwo) {
    // The zooms reach from 1 s a pixel to 3.4e38, near the largest float.
    for (double secondsPerPixel : {1.0, 52.08, 1e6, 1e30 / 1920, 3.4e38}) {
        const GridStep step = gridStep(tempoOf(120), secondsPerPixel, 12);
        const double pixels = step.seconds / secondsPerPixel;
        EXPECT_GE(pixels, 12.0) << secondsPerPixel;
        EXPECT_LT(pixels, 24.0) << secondsPerPixel;
        // At 120 bpm in 4/4 a bar is 2 s, so the division must be a whole number of bars.
        EXPECT_EQ(step.seconds, 2.0 * step.barsPerDivision) << secondsPerPixel;
    }
}

struct SnapCase {
    const char* rule;
    double seconds;
    double nearest, below, above;
};

// Traces: -0.2 lies between -0.275 and -0.15 and is 0.05 from -0.15, so it snaps there. The last
// case, 1e-12 below 0.475, counts as on the division for all three lookups.
TEST(TempoGrid, NearestAndBoundingDivisions) {
    // Quarter beats at 120 bpm from a downbeat at 0.1 s: 0.1, 0.225, 0.35 ...
    const GridStep step = fixedStep(tempoOf(120, 4, 0.1), 4);
    const SnapCase cases[] = {
        {"on a division", 0.35, 0.35, 0.35, 0.35},
        {"just past one", 0.36, 0.35, 0.35, 0.475},
        {"just before one", 0.47, 0.475, 0.35, 0.475},
        {"half way rounds up", 0.4125, 0.475, 0.35, 0.475},
        {"before the downbeat", -0.2, -0.15, -0.275, -0.15},
        {"a division up to rounding", 0.1 + 0.125 * 3 - 1e-12, 0.475, 0.475, 0.475},
    };
    for (const SnapCase& c : cases) {
        EXPECT_NEAR(nearestDivision(step, c.seconds), c.nearest, 1e-9) << c.rule;
        EXPECT_NEAR(divisionAtOrBelow(step, c.seconds), c.below, 1e-9) << c.rule;
        EXPECT_NEAR(divisionAtOrAbove(step, c.seconds), c.above, 1e-9) << c.rule;
    }
    const GridStep bar = fixedStep(tempoOf(120, 4, 0.1), 0);
    // Bars are 2 s from 0.1 s: 3.0 is 0.9 from 2.1 and 1.1 from 4.1.
    EXPECT_NEAR(nearestDivision(bar, 3.0), 2.1, 1e-9) << "one bar: 2 s";
}

TEST(TempoGrid, BarAndBeatLinesAmongTheDivisions) {
    const Tempo waltz = tempoOf(120, 3);
    // In 3/4 a bar is six half beats, so division k is a bar line when k is a multiple of 6 and a
    // beat line when k is even.
    const GridStep halves = fixedStep(waltz, 2);
    // Divisions 0..6 of half beats in 3/4: bar at 0 and 6, beats at even ones.
    const bool bars[] = {true, false, false, false, false, false, true};
    const bool beats[] = {true, false, true, false, true, false, true};
    for (int k = 0; k <= 6; ++k) {
        EXPECT_EQ(divisionIsBar(halves, waltz, k), bars[k]) << k;
        EXPECT_EQ(divisionIsBeat(halves, k), beats[k]) << k;
        // Negative divisions, before the first downbeat, follow the same pattern mirrored.
        EXPECT_EQ(divisionIsBar(halves, waltz, -k), bars[k]) << -k;
    }
    EXPECT_TRUE(divisionIsBar(fixedStep(waltz, 0), waltz, 7)) << "every division of whole bars is a bar";
}

struct LabelCase {
    const char* rule;
    Tempo tempo;
    double seconds;
    bool withFraction;
    const char* label;
};

// Labels are bar.beat counted from 1 at the offset, with the beat fraction after a third point
// when asked. 32 s at 2 s a bar is 16 bars, so "17.1". -0.5 s is the last beat of bar 0, "0.4". At
// 96 bpm from 0.295 s, a beat is 0.625 s and a bar 2.5 s. 0.29, within 0.005 s of bar 1, reads as
// "1.1". 0.2849 is 0.0101 s before bar 1, shown as beat 4 plus 0.984.
TEST(BarBeat, Labels) {
    const Tempo piece = tempoOf(120);
    const LabelCase cases[] = {
        {"the first downbeat", piece, 0.0, false, "1.1"},
        {"bar 17, beat 1", piece, 32.0, false, "17.1"},
        {"bar 17, beat 3", piece, 33.0, false, "17.3"},
        {"between beats without the fraction", piece, 33.25, false, "17.3"},
        {"half a beat later", piece, 33.25, true, "17.3.5"},
        {"a quarter beat later", piece, 33.125, true, "17.3.25"},
        {"a hair before a beat reads as the beat", piece, 33.0 - 1e-7, true, "17.3"},
        {"before the first downbeat: bar 0", piece, -0.5, false, "0.4"},
        {"an offset moves bar 1", tempoOf(120, 4, 0.3), 0.3, false, "1.1"},
        {"three beats a bar", tempoOf(120, 3), 3.5, false, "3.2"},
        {"no tempo: no label", Tempo(), 12.0, false, ""},
        // 96 bpm from 0.295 s: the file keeps bar 1 as 0.29 and bar 2 as 2.80.
        {"bar 1 as the script file keeps it", tempoOf(96, 4, 0.295), 0.29f, true, "1.1"},
        {"bar 2 as the script file keeps it", tempoOf(96, 4, 0.295), 2.80f, true, "2.1"},
        {"a sixteenth as the file keeps it", tempoOf(96, 4, 0.295), 0.295 + 0.625 / 16 + 0.005, true, "1.1.062"},
        {"beyond half a hundredth: off the division", tempoOf(96, 4, 0.295), 0.2849, true, "0.4.984"},
    };
    for (const LabelCase& c : cases) {
        // Preset text shows that a failed call still writes the label, here an empty one for no
        // tempo.
        char label[64] = "unchanged";
        formatBarBeat(c.tempo, c.seconds, c.withFraction, label, sizeof label);
        EXPECT_STREQ(label, c.label) << c.rule;
    }
}

struct TypedCase {
    const char* rule;
    const char* text;
    Tempo tempo;
    bool read;
    double seconds;
};

// At 120 bpm in 4/4 bar 45 starts at 44 × 2 = 88 s, so "45.3" adds two beats to give 89 s. A
// second part that is no beat of the bar (5, or 0) reads the whole text as seconds. In 3/4 at 60
// bpm, "2.3" is bar 2's start at 3 s plus 2 s, giving 5 s.
TEST(TypedTime, SecondsOrBarsAndBeats) {
    const Tempo piece = tempoOf(120);
    const TypedCase cases[] = {
        {"seconds", "89.5", Tempo(), true, 89.5},
        {"seconds with a tempo: 5 is no beat of a 4-beat bar", "89.5", piece, true, 89.5},
        {"bar and beat", "45.1", piece, true, 88.0},
        {"bar and beat, the third beat", "45.3", piece, true, 89.0},
        {"half a beat later", "45.1.5", piece, true, 88.25},
        {"a quarter beat later", "45.1.25", piece, true, 88.125},
        {"no tempo: bars read as seconds", "45.1", Tempo(), true, 45.1},
        {"a trailing s says seconds", "45.1s", piece, true, 45.1},
        {"a trailing s after a space", "45.1 s", piece, true, 45.1},
        {"beat 0 is no beat", "45.0", piece, true, 45.0},
        {"whole seconds", " 12 ", piece, true, 12.0},
        {"the offset is bar 1", "1.1", tempoOf(120, 4, 0.5), true, 0.5},
        {"bar 0 lies before it", "0.4", tempoOf(120, 4, 0.5), true, 0.0},
        {"three beats a bar", "2.3", tempoOf(60, 3), true, 5.0},
        {"infinity is refused", "inf", piece, false, 0},
        {"no number", "nan", piece, false, 0},
        {"too large to be finite", "1e400", piece, false, 0},
        {"words", "bar 4", piece, false, 0},
        {"empty", "", piece, false, 0},
        {"a second point without a fraction", "45.1.", piece, false, 0},
    };
    for (const TypedCase& c : cases) {
        // A sentinel that every refused case must leave untouched.
        double seconds = -12345;
        EXPECT_EQ(parseTypedTime(c.text, c.tempo, &seconds), c.read) << c.rule;
        EXPECT_NEAR(seconds, c.read ? c.seconds : -12345, 1e-9) << c.rule << (c.read ? "" : ": untouched");
    }
}

TEST(TypedTime, ALabelWithItsFractionReadsBackAsItsTime) {
    const Tempo tempo = tempoOf(97, 7, 1.25);
    for (double seconds : {1.25, 3.1, 17.0, 95.5, 179.99, 52.3}) {
        char label[64];
        formatBarBeat(tempo, seconds, true, label, sizeof label);
        double back = 0;
        ASSERT_TRUE(parseTypedTime(label, tempo, &back)) << label;
        // To a thousandth of a beat, or to the file's hundredths near a 1/16 beat.
        EXPECT_NEAR(back, seconds, std::max(beatSeconds(tempo) / 1000, savedTimeSlack(seconds))) << label;
    }
}

struct HintCase {
    const char* rule;
    const char* text;
    Tempo tempo;
    const char* hint;
};

// "89.3" with a tempo is bar 89 beat 3: 88 bars × 2 s plus 1 s = 177 s. Seconds are shown to
// hundredths, as a keyframe keeps them, so 12.345 shows as 12.35. At 96 bpm from 0.295 s, bar 2 is
// 2.795 s, shown as 2.80.
TEST(TypedTime, TheHintSaysHowTheTextWillRead) {
    const Tempo piece = tempoOf(120);
    const HintCase cases[] = {
        {"bar 89, beat 3: not 89.3 s", "89.3", piece, "bar 89 beat 3 = 177.00 s"},
        {"a fraction of the beat", "45.1.5", piece, "bar 45 beat 1 + 0.5 beat = 88.25 s"},
        {"a second part that is no beat: seconds", "89.5", piece, "89.50 s"},
        {"a trailing s: seconds", "45.1s", piece, "45.10 s"},
        {"seconds as the keyframe will keep them", "12.345", piece, "12.35 s"},
        {"leading zeros of the bar", "007.2", piece, "bar 7 beat 2 = 12.50 s"},
        {"bar 2 at 96 bpm from 0.295 s, as saved", "2.1", tempoOf(96, 4, 0.295), "bar 2 beat 1 = 2.80 s"},
        {"no time", "bar 4", piece, "not a time: seconds (89.5) or bar.beat (45.1)"},
        {"nothing typed: no hint", "  ", piece, ""},
    };
    for (const HintCase& c : cases) {
        // Preset text shows that blank input writes an empty hint.
        char hint[96] = "unchanged";
        typedTimeHint(c.text, c.tempo, hint, sizeof hint);
        EXPECT_STREQ(hint, c.hint) << c.rule;
    }
}

struct CheckCase {
    const char* rule;
    Tempo asked;
    double music;       // its length; 0: unknown
    // When true, an out-of-range offset is moved by whole bars instead of refused.
    bool moveOffset;    // a change of bpm or beats a bar
    TempoSetting refused;
    const char* problem;
    double offset;      // as taken
    double barsMoved;
};

// One check for the reader and the editor's changes: whatever the check
// takes, saved as the file's text, reads back as the same tempo.
TEST(TempoCheck, WhatTheEditorTakesItsReaderTakes) {
    const TempoSetting none = TempoSetting::None;
    const CheckCase cases[] = {
        {"90 bpm from -1.5 s doubled: bar 1 moves a bar later", tempoOf(180, 4, -1.5), 180, true, none, nullptr,
         -1.5 + 4.0 / 3.0, 1},
        {"the same offset typed is refused", tempoOf(180, 4, -1.5), 180, false, TempoSetting::Offset,
         "lies more than a bar outside the music", 0, 0},
        {"4 beats a bar to 2: a bar of 1 s later", tempoOf(120, 2, -1.9), 180, true, none, nullptr, -0.9, 1},
        {"past the end: whole bars earlier", tempoOf(120, 4, 185), 180, true, none, nullptr, 181, -2},
        {"far before: as many bars as it takes", tempoOf(240, 4, -10.5), 180, true, none, nullptr, -0.5, 10},
        {"a bar before 0 is within", tempoOf(120, 4, -2), 180, true, none, nullptr, -2, 0},
        {"a bar after the end is within", tempoOf(120, 4, 182), 180, false, none, nullptr, 182, 0},
        {"no music length: no bound", tempoOf(120, 4, 500), 0, false, none, nullptr, 500, 0},
        {"no music length: nothing moves", tempoOf(180, 4, -1.5), 0, true, none, nullptr, -1.5, 0},
        {"bpm out of range", tempoOf(500), 180, true, TempoSetting::Bpm, "lies outside 20 to 400", 0, 0},
        {"beats a bar out of range", tempoOf(120, 17), 180, true, TempoSetting::BeatsPerBar, "lies outside 1 to 16", 0,
         0},
        {"an offset that is no number", tempoOf(120, 4, NAN), 0, true, TempoSetting::Offset, "is not a number", 0, 0},
    };
    for (const CheckCase& c : cases) {
        const TempoCheck check = checkTempo(c.asked, c.music, c.moveOffset);
        EXPECT_EQ(check.refused, c.refused) << c.rule;
        EXPECT_STREQ(check.problem, c.problem) << c.rule;
        std::string why;
        Tempo back;
        if (c.refused != TempoSetting::None) {
            // A refused tempo's text is also refused by the file reader, with -1.
            EXPECT_EQ(parseTempoText(tempoText(c.asked), c.music, &back, &why), -1) << c.rule << ": the reader refuses it";
            continue;
        }
        EXPECT_NEAR(check.tempo.offset, c.offset, 1e-12) << c.rule;
        EXPECT_EQ(check.barsMoved, c.barsMoved) << c.rule;
        // Exact equality: the offset moves by a whole number of bar lengths, with no other
        // rounding.
        EXPECT_EQ(check.tempo.offset, c.asked.offset + c.barsMoved * barSeconds(c.asked))
            << c.rule << ": by whole bars, so every bar line stays";
        // The taken tempo survives a write and read of the file text unchanged.
        ASSERT_EQ(parseTempoText(tempoText(check.tempo), c.music, &back, &why), 0) << c.rule << ": " << why;
        EXPECT_EQ(back.bpm, check.tempo.bpm) << c.rule;
        EXPECT_EQ(back.offset, check.tempo.offset) << c.rule;
        EXPECT_EQ(back.beatsPerBar, check.tempo.beatsPerBar) << c.rule;
    }
}

struct TapCase {
    const char* rule;
    std::vector<double> taps;
    // Expected bpm after the last tap, 0 when there is none yet.
    double bpm;  // after the last tap
};

// Traces: 0, 0.4, 1.0 and 1.5 span 1.5 s in three intervals, 0.5 s each on average, giving 120.
// With nine taps the first 1 s interval is dropped. The 2.1 s gap from 1.5 to 3.6 restarts the
// count, so three taps give 0 and the fourth (0.6 s apart) gives 100. A gap of exactly 2 s gives
// 30 bpm.
TEST(TapTempo, TheMeanIntervalOfTheLastFourToEightTaps) {
    const TapCase cases[] = {
        {"three taps are not enough", {0, 0.5, 1.0}, 0},
        {"four taps half a second apart", {0, 0.5, 1.0, 1.5}, 120},
        {"uneven taps average", {0, 0.4, 1.0, 1.5}, 120},
        {"the ninth tap drops the first", {0, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5}, 120},
        {"a pause over 2 s starts again", {0, 0.5, 1.0, 1.5, 3.6, 4.2, 4.8}, 0},
        {"and counts from there", {0, 0.5, 1.0, 1.5, 3.6, 4.2, 4.8, 5.4}, 100},
        {"a pause of exactly 2 s still counts", {0, 2, 4, 6}, 30},
    };
    for (const TapCase& c : cases) {
        TapTempo tap;
        // Starts at -1 so a case whose taps never set the bpm would fail.
        double bpm = -1;
        for (double t : c.taps) bpm = tapTempo(&tap, t);
        EXPECT_NEAR(bpm, c.bpm, 1e-9) << c.rule;
    }
}

struct TempoFileCase {
    const char* rule;
    std::string text;
    bool read;
    Tempo tempo;       // when read
    const char* why;   // when not
};

// Offsets are bounded to one bar either side of the 180 s music: -2 and 182 pass at 120 bpm, and
// 182.5 fails. "Offset the bar of its own file" gives -2.5 before beats-per-bar 5 (2.5 s bars), so
// the bound uses the file's final values whatever the line order.
TEST(TempoFile, ReadsGoodFilesAndNamesTheLineOfABadOne) {
    const double music = 180;
    const TempoFileCase cases[] = {
        {"the demo's", "bpm 120\noffset 0\nbeats-per-bar 4\n", true, tempoOf(120), ""},
        {"comments, blank lines, any order, CRLF",
         "# the piece\n\nbeats-per-bar 3\r\n  offset   0.25  # the pickup\nbpm 96.5\n", true, tempoOf(96.5, 3, 0.25), ""},
        {"offset and beats-per-bar default", "bpm 140", true, tempoOf(140), ""},
        {"an offset a bar before 0", "bpm 120\noffset -2", true, tempoOf(120, 4, -2), ""},
        {"an offset a bar after the music", "bpm 120\noffset 182", true, tempoOf(120, 4, 182), ""},
        {"bpm out of range", "# x\nbpm 500\n", false, Tempo(), "line 2: bpm 500 lies outside 20 to 400"},
        {"bpm too slow", "bpm 19.5", false, Tempo(), "line 1: bpm 19.5 lies outside 20 to 400"},
        {"bpm no number", "bpm fast", false, Tempo(), "line 1: bpm \"fast\" is not a number"},
        {"bpm infinite", "bpm inf", false, Tempo(), "line 1: bpm \"inf\" is not a number"},
        {"a number with junk", "bpm 120x", false, Tempo(), "line 1: bpm \"120x\" is not a number"},
        {"an unknown setting", "bpm 120\ntempo 120", false, Tempo(), "line 2: unknown setting \"tempo\""},
        {"no value", "bpm", false, Tempo(), "line 1: \"bpm\" has no value"},
        {"two values", "bpm 120 130", false, Tempo(), "line 1: more than one value after \"bpm\""},
        {"given twice", "bpm 120\nbpm 130", false, Tempo(), "line 2: bpm given twice"},
        {"beats-per-bar not whole", "bpm 120\nbeats-per-bar 4.5", false, Tempo(), "line 2: beats-per-bar 4.5 is not a whole number"},
        {"beats-per-bar out of range", "bpm 120\nbeats-per-bar 17", false, Tempo(), "line 2: beats-per-bar 17 lies outside 1 to 16"},
        {"beats-per-bar 0", "beats-per-bar 0\nbpm 120", false, Tempo(), "line 1: beats-per-bar 0 lies outside 1 to 16"},
        {"offset past the music and a bar", "bpm 120\noffset 182.5", false, Tempo(),
         "line 2: offset 182.5 lies more than a bar outside the music"},
        {"offset the bar of its own file", "offset -2.5\nbeats-per-bar 5\nbpm 120", true, tempoOf(120, 5, -2.5), ""},
        {"no bpm", "offset 0\n", false, Tempo(), "no \"bpm\" line"},
        {"empty", "", false, Tempo(), "no \"bpm\" line"},
    };
    for (const TempoFileCase& c : cases) {
        // A tempo unlike every case, so a refused file that changed it would show.
        Tempo tempo = tempoOf(77, 2, 1);
        std::string why;
        const int result = parseTempoText(c.text, music, &tempo, &why);
        EXPECT_EQ(result, c.read ? 0 : -1) << c.rule;
        if (c.read) {
            EXPECT_EQ(tempo.bpm, c.tempo.bpm) << c.rule;
            EXPECT_EQ(tempo.offset, c.tempo.offset) << c.rule;
            EXPECT_EQ(tempo.beatsPerBar, c.tempo.beatsPerBar) << c.rule;
        } else {
            EXPECT_EQ(why, c.why) << c.rule;
            EXPECT_EQ(tempo.bpm, 77) << c.rule << ": a bad file changes nothing";
        }
    }
}

TEST(TempoFile, OnDiskMissingBadAndSavedWithABackup) {
    char pattern[] = "/tmp/tempo-test-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/tempo.txt";
    Tempo tempo;
    std::string why;
    // A missing file returns 0 and leaves no tempo. A read tempo returns 1 and a refused one -1.
    EXPECT_EQ(readTempoFile(path.c_str(), 180, &tempo, &why), 0) << "no file: no tempo, nothing to say";
    EXPECT_FALSE(hasTempo(tempo));

    std::ofstream(path) << "bpm 1000\n";
    EXPECT_EQ(readTempoFile(path.c_str(), 180, &tempo, &why), -1);
    EXPECT_EQ(why, "line 1: bpm 1000 lies outside 20 to 400");
    // A refused read leaves the file's text as it was.
    EXPECT_EQ(fileText(path), "bpm 1000\n") << "reading never rewrites";

    const Tempo odd = tempoOf(123.456789, 7, -0.1);
    ASSERT_EQ(writeTempoFile(path.c_str(), odd, &why), 0) << why;
    EXPECT_EQ(fileText(path + ".bak"), "bpm 1000\n") << "the replaced file is kept";
    Tempo back;
    ASSERT_EQ(readTempoFile(path.c_str(), 180, &back, &why), 1) << why;
    // The written text keeps enough digits for 123.456789 to read back as the same double.
    EXPECT_EQ(back.bpm, odd.bpm) << "the bpm reads back exactly";
    EXPECT_EQ(back.offset, odd.offset);
    EXPECT_EQ(back.beatsPerBar, 7);

    // Each writer writes its own tempo, however many write at once.
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        // Each thread writes and reads its own file 20 times, so every read must see only that
        // thread's bpm.
        writers.emplace_back([&dir, w] {
            const std::string own = dir + "/tempo" + std::to_string(w) + ".txt";
            for (int round = 0; round < 20; ++round) {
                std::string failed;
                Tempo read;
                EXPECT_EQ(writeTempoFile(own.c_str(), tempoOf(60 + w), &failed), 0) << failed;
                EXPECT_EQ(readTempoFile(own.c_str(), 180, &read, &failed), 1) << failed;
                EXPECT_EQ(read.bpm, 60 + w) << own;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();

    mkdir((dir + "/folder").c_str(), 0755);
    // A folder path is refused with a reason, not read as a file.
    EXPECT_EQ(readTempoFile((dir + "/folder").c_str(), 180, &tempo, &why), -1) << "a folder is no tempo file";
    EXPECT_EQ(why, "not a regular file");
    (void)system(("rm -rf " + dir).c_str());
}

}  // namespace
