// The standard beat-tracking measures on beats whose answer is worked out by
// hand: 20 true beats at 120 bpm from 1 s, and what a tracker might give.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "beat_measures.h"

namespace beat_measures_test {

const int kBeats = 20;
const double kPeriod = 0.5;

// Beats from `first`, `period` apart, `count` of them.
std::vector<double> beatRow(double first, double period, int count) {
    std::vector<double> beats;
    for (int k = 0; k < count; ++k) beats.push_back(first + k * period);
    return beats;
}

std::vector<double> without(std::vector<double> beats, size_t index) {
    beats.erase(beats.begin() + (long)index);
    return beats;
}

std::vector<double> with(std::vector<double> beats, double extra) {
    beats.push_back(extra);
    std::sort(beats.begin(), beats.end());
    return beats;
}

TEST(BeatMeasures, FMeasureCmltAndAmltOfTypicalTrackers) {
    const std::vector<double> truth = beatRow(1.0, kPeriod, kBeats);
    struct Case {
        const char* rule;
        std::vector<double> found;
        double f, cmlc, cmlt, amlc, amlt;
    };
    const double n = kBeats;
    const Case cases[] = {
        {"every beat", truth, 1, 1, 1, 1, 1},
        {"every beat 60 ms late: within both windows", beatRow(1.06, kPeriod, kBeats), 1, 1, 1, 1, 1},
        {"80 ms late: outside 70 ms, inside 17.5 % of the beat", beatRow(1.08, kPeriod, kBeats), 0, 1, 1, 1, 1},
        {"90 ms late: outside both", beatRow(1.09, kPeriod, kBeats), 0, 0, 0, 0, 0},
        {"the off-beats", beatRow(1.25, kPeriod, kBeats - 1), 0, 0, 0, 1, 1},
        // Precision 20/39, recall 1; at twice the tempo every interval is half the true one.
        {"twice the tempo", beatRow(1.0, kPeriod / 2, 2 * kBeats - 1), 40.0 / 59.0, 0, 0, 1, 1},
        // Precision 1, recall 1/2; AML counts it against every other true beat.
        {"half the tempo", beatRow(1.0, 2 * kPeriod, kBeats / 2), 2.0 / 3.0, 0, 0, 1, 1},
        // The beat after the gap has twice the interval: it fails too. The
        // longest run is the first 10 (beats 0 to 9), out of 20.
        {"beat 10 missing", without(truth, 10), 2 * (n - 1) / (2 * n - 1), 10 / n, (n - 2) / n, 10 / n, (n - 2) / n},
        // A beat between 4 and 5 is claimed by neither; beat 5 then has half
        // an interval before it. 21 beats found; the longest run is beats 6 to 19.
        {"a false beat between two", with(truth, 1.0 + 4.5 * kPeriod), 2 * n / (2 * n + 1), 14 / (n + 1),
         (n - 1) / (n + 1), 14 / (n + 1), (n - 1) / (n + 1)},
        {"nothing", {}, 0, 0, 0, 0, 0},
        {"one beat only", {1.0}, 2.0 / (n + 1), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(beatFMeasure(truth, c.found), c.f, 1e-9) << c.rule;
        const BeatContinuity continuity = beatContinuity(truth, c.found);
        EXPECT_NEAR(continuity.cmlc, c.cmlc, 1e-9) << c.rule;
        EXPECT_NEAR(continuity.cmlt, c.cmlt, 1e-9) << c.rule;
        EXPECT_NEAR(continuity.amlc, c.amlc, 1e-9) << c.rule;
        EXPECT_NEAR(continuity.amlt, c.amlt, 1e-9) << c.rule;
    }
}

TEST(BeatMeasures, EachTrueBeatPairsWithOneFoundBeatAtMost) {
    // Two found beats 20 ms either side of one true beat: one pair, not two.
    const std::vector<double> truth = {1.0, 2.0};
    EXPECT_NEAR(beatFMeasure(truth, {0.98, 1.02}), 0.5, 1e-9);
    // The earlier found beat pairs with the earlier true beat, leaving the
    // later one free for the later: two pairs.
    EXPECT_NEAR(beatFMeasure({1.0, 1.1}, {1.05, 1.14}), 1.0, 1e-9);
}

}  // namespace beat_measures_test
