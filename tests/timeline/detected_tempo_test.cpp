// The editor's reading of a detected tempo: the proposal, the disagreement
// with "tempo.txt", and the divisions "Snap to: beats" offers.
#include <gtest/gtest.h>

#include <vector>

#include "timeline/detected_tempo.h"

namespace {

// Full confidence and a steady detection leave bpm and phase as the only inputs that vary.
TempoDetection detected(double bpm, double phase) {
    TempoDetection d;
    d.bpm = bpm;
    d.phase = phase;
    d.confidence = 1.0;
    d.steady = true;
    return d;
}

// Four beats a bar unless given, as a file tempo usually has.
Tempo fileTempo(double bpm, double offset, int beatsPerBar = 4) {
    Tempo t;
    t.bpm = bpm;
    t.offset = offset;
    t.beatsPerBar = beatsPerBar;
    return t;
}

TEST(DetectedTempo, TheProposalIsRoundedAndKeepsTheBarLength) {
    // Tempo() stands for no tempo yet; the detection 127.99961 bpm at 0.21349 s comes out as 128
    // bpm at 0.213 s.
    const Tempo fresh = proposedTempo(detected(127.99961, 0.21349), Tempo());
    EXPECT_DOUBLE_EQ(fresh.bpm, 128.0);
    EXPECT_DOUBLE_EQ(fresh.offset, 0.213);
    EXPECT_EQ(fresh.beatsPerBar, 4) << "no tempo yet: four beats a bar";
    EXPECT_EQ(proposedTempo(detected(87.0004, 0.3104), fileTempo(90, 0, 3)).beatsPerBar, 3) << "the bar in use kept";
}

TEST(DetectedTempo, FileAndDetectionDisagreeBeyondHalfABpmOrTwentyMilliseconds) {
    struct Case {
        const char* rule;
        Tempo file;
        double bpm, phase;
        bool disagree;
    };
    // At 120 bpm a beat lasts 0.5 s, so an offset of 0.5 is a whole beat and agrees, 0.49 is 10 ms
    // before a beat and agrees, and 0.25 is half a beat and disagrees. In the 128 bpm case three
    // beats are 1.40625 s.
    const Case cases[] = {
        {"the same", fileTempo(120, 0), 120.0, 0.0, false},
        {"0.4 bpm apart", fileTempo(120, 0), 120.4, 0.0, false},
        {"0.6 bpm apart", fileTempo(120, 0), 120.6, 0.0, true},
        {"beats 15 ms apart", fileTempo(120, 0.015), 120.0, 0.0, false},
        {"beats 25 ms apart", fileTempo(120, 0.025), 120.0, 0.0, true},
        {"the downbeat a whole beat after the first beat", fileTempo(120, 0.5), 120.0, 0.0, false},
        {"a downbeat three beats on and 10 ms early", fileTempo(128, 0.213 + 3 * 60.0 / 128 - 0.010), 128.0, 0.213,
         false},
        {"a beat just before a detected one, across the grid line", fileTempo(120, 0.49), 120.0, 0.0, false},
        {"half a beat out", fileTempo(120, 0.25), 120.0, 0.0, true},
        {"no file: nothing to disagree with", Tempo(), 97.0, 0.3, false},
    };
    for (const Case& c : cases) EXPECT_EQ(tempoDisagrees(c.file, detected(c.bpm, c.phase)), c.disagree) << c.rule;
}

TEST(DetectedTempo, BeatsSplitIntoEvenStepsThatStayTwelvePixelsApart) {
    struct Case {
        double beat, secondsPerPixel;
        int subdivision;
    };
    // Pixels per beat are beat / secondsPerPixel; the subdivision doubles while each step stays at
    // least 12 px. For example, 25 px halved is 12.5 px but quartered is 6.25 px, so the answer is
    // 2; 100 px gives 8.
    const Case cases[] = {
        {0.5, 0.05, 1},     // 10 px a beat: beats alone
        {0.5, 0.04, 1},     // 12.5 px: still too narrow to halve
        {0.5, 0.02, 2},     // 25 px: halves
        {0.5, 0.005, 8},    // 100 px: eighths
        {0.5, 0.0001, 16},  // never finer than sixteenths
    };
    for (const Case& c : cases)
        EXPECT_EQ(beatSubdivision(c.beat, c.secondsPerPixel, 12.0), c.subdivision) << c.secondsPerPixel;

    // Steps follow each pair of beats, however far apart they are.
    const std::vector<double> beats = {1.0, 1.5, 2.1};
    EXPECT_EQ(beatDivisions(beats, 1), beats);
    // Each gap is halved on its own: 1.0 to 1.5 gives 1.25, and 1.5 to 2.1 gives 1.8.
    const std::vector<double> halves = {1.0, 1.25, 1.5, 1.8, 2.1};
    const std::vector<double> split = beatDivisions(beats, 2);
    ASSERT_EQ(split.size(), halves.size());
    for (size_t i = 0; i < split.size(); ++i) EXPECT_DOUBLE_EQ(split[i], halves[i]);
    EXPECT_TRUE(beatDivisions({}, 4).empty());
}

}  // namespace
