// Keyframe times as the script file keeps them (two decimals), and snapping,
// labels and box selection that agree with what a save keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "timeline/keyframe_selection.h"
#include "timeline/saved_time.h"
#include "timeline/snap.h"
#include "timeline/tempo.h"
#include "timeline_fixture.h"

namespace saved_time_test {

// Each time as a keyframe, through saveScript and loadScript.
std::vector<float> throughTheFile(const std::vector<float>& times) {
    timeLine.keyframes.clear();
    for (float t : times) timeLine.keyframes.push_back(keyAt(t));
    loadScriptText(savedScriptText());
    std::vector<float> back;
    for (const Keyframe& k : timeLine.keyframes) back.push_back(k.time);
    return back;
}

TEST(SavedTime, IsWhatASaveAndALoadKeep) {
    // Ties of the decimal rounding, the issue's bars, negatives, far times.
    std::vector<float> times = {0.125f, 0.375f, -0.125f, 0.295f, 2.795f, 5.295f, 0.005f, -0.005f, 0.0f,
                                183.456f, 16777216.0f, 1e7f + 0.5f, 1e30f, -3.4e38f};
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> piece(-10.0f, 2000.0f);
    for (int i = 0; i < 20000; ++i) times.push_back(piece(random));
    // Whole-number hundredths and halves of them, where rounding is decided.
    for (int i = -300; i < 300; ++i) times.push_back((float)(i * 0.005));
    const std::vector<float> back = throughTheFile(times);
    ASSERT_EQ(back.size(), times.size());
    int differ = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        if (savedTime(times[i]) != back[i] && ++differ <= 5)
            ADD_FAILURE() << "saved " << times[i] << ": the file keeps " << back[i] << ", savedTime says "
                          << savedTime(times[i]);
    }
    EXPECT_EQ(differ, 0);
    for (float t : times) EXPECT_LE(std::fabs(savedTime(t) - (double)t), savedTimeSlack(t)) << t;
}

Tempo issueTempo() {
    Tempo t;
    t.bpm = 96;
    t.offset = 0.295;
    t.beatsPerBar = 4;
    return t;
}

// 96 bpm from 0.295 s: keyframes snapped to the downbeats of bars 1 to 8,
// saved and loaded, still read as those downbeats.
TEST(SavedTime, SnappedDownbeatsReadAsTheirBarsAfterASave) {
    const Tempo tempo = issueTempo();
    SnapDivisions bars;
    bars.grid = fixedStep(tempo, 0);
    std::vector<float> snapped;
    for (int bar = 1; bar <= 8; ++bar) {
        const double downbeat = tempo.offset + (bar - 1) * barSeconds(tempo);
        snapped.push_back((float)snapNearest(bars, downbeat + 0.2));  // a pointer a little after it
    }
    const std::vector<float> back = throughTheFile(snapped);
    for (int bar = 1; bar <= 8; ++bar) {
        const float t = back[bar - 1];
        EXPECT_EQ(t, snapped[bar - 1]) << "bar " << bar << ": the snap landed where the file keeps it";
        char label[32];
        formatBarBeat(tempo, t, true, label, sizeof label);
        EXPECT_EQ(std::string(label), std::to_string(bar) + ".1");
        EXPECT_EQ(snapAtOrBelow(bars, t), t) << "bar " << bar << " is at or below its own keyframe";
        EXPECT_EQ(snapAtOrAbove(bars, t), t) << "bar " << bar << " is at or above its own keyframe";
    }
    EXPECT_EQ(back[0], 0.29f);
    EXPECT_EQ(back[1], 2.80f);
}

struct BoundCase {
    const char* rule;
    double seconds;
    float nearest, below, above;
};

// Beats at 96 bpm from 0.295 s (0.92, 1.545, 2.17, 2.795 ...), on the grid
// and as a list of times: the bounds are the saved times of the divisions.
TEST(SavedTime, SnapBoundsAreSavedDivisions) {
    const Tempo tempo = issueTempo();
    std::vector<double> list;
    for (int k = -1; k < 12; ++k) list.push_back(tempo.offset + k * beatSeconds(tempo));
    SnapDivisions grid, times;
    grid.grid = fixedStep(tempo, 1);
    times.times = &list;
    const BoundCase cases[] = {
        {"bar 1 as saved is on it", 0.29f, 0.29f, 0.29f, 0.29f},
        {"bar 2 as saved is on it", 2.80f, 2.80f, 2.80f, 2.80f},
        {"between beats", 1.0, 0.92f, 0.92f, 1.54f},
        {"between a beat and its saved time", 2.797, 2.80f, 2.17f, 2.80f},
    };
    for (const SnapDivisions* divisions : {&grid, &times}) {
        for (const BoundCase& c : cases) {
            EXPECT_EQ(snapNearest(*divisions, c.seconds), c.nearest) << c.rule;
            EXPECT_EQ(snapAtOrBelow(*divisions, c.seconds), c.below) << c.rule;
            EXPECT_EQ(snapAtOrAbove(*divisions, c.seconds), c.above) << c.rule;
        }
    }
}

TEST(SavedTime, ABoxDrawnOnABarLineHoldsTheKeyframeSavedThere) {
    const std::vector<Keyframe> keys = {keyAt(0), keyAt(0.29f), keyAt(2.80f), keyAt(2.82f), keyAt(10)};
    KeyframeSelection s;
    selectTimes(&s, keys, 0.295, 2.795, false, 0);
    EXPECT_EQ(s.flags, (std::vector<unsigned char>{0, 1, 1, 0, 0})) << "bars 1 and 2 as saved; 2.82 s lies outside";
}

}  // namespace saved_time_test
