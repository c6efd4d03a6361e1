// From a beat tracker's beats to a tempo, a phase and a beat map: the
// tracker's beats as aubio gives them (a little off, lagging on a ramp, on
// the off-beat for a stretch, skipping beats), onsets where the music's hits
// are.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "timeline/beat_fit.h"

namespace beat_fit_test {

// Beats of a tempo that goes linearly from `startBpm` at 0 s to `endBpm` at
// `seconds`, the first at `first`.
std::vector<double> beatsOf(double startBpm, double endBpm, double first, double seconds) {
    const double a = 0.5 * (endBpm - startBpm) / seconds / 60.0, b = startBpm / 60.0;
    const double atFirst = a * first * first + b * first;
    std::vector<double> beats;
    for (int k = 0;; ++k) {
        const double c = atFirst + k;
        const double t = a == 0.0 ? c / b : 2.0 * c / (b + std::sqrt(b * b + 4.0 * a * c));
        if (t >= seconds) break;
        beats.push_back(t);
    }
    return beats;
}

// What a tracker reports for those beats: each `lag` late plus a sawtooth of
// up to 25 ms (its own tempo a little off), and those from `offFrom` to
// `offTo` seconds half a beat out.
std::vector<double> trackerBeats(const std::vector<double>& beats, double lag, double offFrom, double offTo) {
    std::vector<double> tracked;
    for (size_t i = 1; i + 1 < beats.size(); ++i) {
        double t = beats[i] + lag + 0.025 * (double)(i % 3) / 2.0 - 0.0125;
        if (t >= offFrom && t < offTo) t += (beats[i + 1] - beats[i]) / 2.0;
        tracked.push_back(t);
    }
    return tracked;
}

// Onsets on every beat and every off-beat (the hats); none before `from`.
std::vector<double> onsetsOf(const std::vector<double>& beats, double from = 0.0) {
    std::vector<double> onsets;
    for (size_t i = 0; i < beats.size(); ++i) {
        if (beats[i] >= from) onsets.push_back(beats[i]);
        if (i + 1 < beats.size() && (beats[i] + beats[i + 1]) / 2.0 >= from)
            onsets.push_back((beats[i] + beats[i + 1]) / 2.0);
    }
    return onsets;
}

OnsetSearch searchIn(const std::vector<double>* onsets) {
    return [onsets](double from, double to, std::vector<double>* out) {
        for (double t : *onsets)
            if (t >= from && t <= to) out->push_back(t);
    };
}

// True beats the map has within `within`, and map beats no true beat is within `within` of.
int hits(const std::vector<double>& truth, const std::vector<double>& map, double within) {
    int n = 0;
    for (double t : truth) {
        auto at = std::lower_bound(map.begin(), map.end(), t - within);
        n += at != map.end() && *at <= t + within;
    }
    return n;
}

// fitBeats with the tracker's own tempo at the true one and nothing to stop it.
int fit(const std::vector<double>& tracked, double trackedBpm, double soundFrom, double soundTo,
        const std::vector<double>* onsets, TempoDetection* found) {
    return fitBeats(tracked, trackedBpm, soundFrom, soundTo, searchIn(onsets), nullptr, found);
}

struct SteadyCase {
    const char* rule;
    double bpm;
    double first;  // the piece's first beat, where it starts to sound
    double lag;
    double offFrom, offTo;
};

TEST(BeatFit, SteadyMusicGivesItsTempoPhaseAndEveryBeat) {
    const SteadyCase cases[] = {
        {"87 bpm, tracker on time", 87, 0.31, 0.0, 0, 0},
        {"128 bpm, tracker 30 ms late", 128, 0.213, 0.030, 0, 0},
        {"174 bpm, a quarter of the piece on the off-beat", 174, 0.123, 0.0, 10, 20},
        {"120 bpm from 0, a long stretch on the off-beat", 120, 0.0, 0.0, 50, 80},
    };
    for (const SteadyCase& c : cases) {
        const double seconds = 120.0;
        const std::vector<double> truth = beatsOf(c.bpm, c.bpm, c.first, seconds);
        const std::vector<double> onsets = onsetsOf(truth);
        TempoDetection found;
        ASSERT_EQ(fit(trackerBeats(truth, c.lag, c.offFrom, c.offTo), c.bpm, c.first, seconds, &onsets, &found), 0)
            << c.rule;
        EXPECT_TRUE(found.steady) << c.rule;
        EXPECT_NEAR(found.bpm, c.bpm, 0.001) << c.rule;
        EXPECT_NEAR(found.phase, c.first, 0.001) << c.rule;
        EXPECT_EQ(hits(truth, found.beats, 0.001), (int)truth.size()) << c.rule << ": every beat, on its onset";
        EXPECT_EQ(found.beats.size(), truth.size()) << c.rule << ": and no off-beat";
        EXPECT_DOUBLE_EQ(found.confidence, 1.0) << c.rule << ": the music plays every beat of the grid";
    }
}

TEST(BeatFit, TheGridReachesBackOverAnIntroWithoutHits) {
    // The music fades in, audible from 40 ms, and its hits start at 12 s:
    // the grid's beats stand where no onset is, back to the beat at 0.
    const std::vector<double> truth = beatsOf(120, 120, 0.0, 60.0);
    const std::vector<double> onsets = onsetsOf(truth, 12.0);
    std::vector<double> tracked;
    for (double t : trackerBeats(truth, 0.0, 0, 0))
        if (t > 12.0) tracked.push_back(t);
    TempoDetection found;
    ASSERT_EQ(fit(tracked, 120, 0.04, 60.0, &onsets, &found), 0);
    ASSERT_FALSE(found.beats.empty());
    EXPECT_NEAR(found.beats.front(), 0.0, 0.001);
    EXPECT_EQ(hits(truth, found.beats, 0.001), (int)truth.size());
    EXPECT_NEAR(found.phase, 0.0, 0.001);
    EXPECT_DOUBLE_EQ(found.confidence, 96.0 / 120.0) << "the beats from 12 s on are played, those before not";
}

TEST(BeatFit, AFirstBeatAHairBeforeZeroIsAtZero) {
    struct Case {
        double gridStart;  // where beat 0 of the grid falls
        double phase;
    };
    // Within the hit width (15 ms) before 0 the grid's beat is the music's
    // first, at 0; further back it is a beat before the music, and the next
    // one counts.
    const Case cases[] = {{-0.004, 0.0}, {-0.014, 0.0}, {-0.020, 0.480}, {0.003, 0.003}};
    for (const Case& c : cases) {
        std::vector<double> truth;
        for (int k = 1; k < 120; ++k) truth.push_back(c.gridStart + 0.5 * k);
        const std::vector<double> onsets = onsetsOf(truth);
        TempoDetection found;
        ASSERT_EQ(fit(trackerBeats(truth, 0.0, 0, 0), 120, 0.0, 60.0, &onsets, &found), 0);
        EXPECT_NEAR(found.phase, c.phase, 0.0005) << "grid from " << c.gridStart;
    }
}

TEST(BeatFit, ADriftingTempoIsFollowedBeatByBeat) {
    // 100 to 140 bpm over 60 s; the tracker lags further as the tempo rises
    // and spends a stretch on the off-beat, as aubio does on such a ramp.
    const std::vector<double> truth = beatsOf(100, 140, 0.17, 60.0);
    std::vector<double> tracked = trackerBeats(truth, 0.0, 30.0, 38.0);
    for (size_t i = 0; i < tracked.size(); ++i) tracked[i] += 0.060 * tracked[i] / 60.0;
    const std::vector<double> onsets = onsetsOf(truth);
    TempoDetection found;
    ASSERT_EQ(fit(tracked, 140, 0.17, 60.0, &onsets, &found), 0);
    EXPECT_FALSE(found.steady);
    EXPECT_EQ(hits(truth, found.beats, 0.001), (int)truth.size()) << "every beat, on its onset";
    EXPECT_EQ(found.beats.size(), truth.size()) << "and no off-beat";
    EXPECT_NEAR(found.phase, 0.17, 0.001) << "the first beat";
    EXPECT_NEAR(found.bpm, 60.0 * (truth.size() - 1) / (truth.back() - truth.front()), 0.01) << "the mean tempo";
    EXPECT_LT(found.confidence, 0.3) << "one tempo explains little of it";
}

TEST(BeatFit, ATrackerThatSkipsBeatsStillGivesEveryBeat) {
    // The tracker reports every second beat, and every third for a stretch;
    // its own tempo (1.5 % fast, as aubio's is) says the beat is shorter.
    const std::vector<double> truth = beatsOf(96, 96, 0.3, 60.0);
    const std::vector<double> onsets = onsetsOf(truth);
    std::vector<double> tracked;
    const std::vector<double> all = trackerBeats(truth, 0.0, 0, 0);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] > 20.0 && all[i] < 30.0 ? i % 3 == 0 : i % 2 == 0) tracked.push_back(all[i]);
    }
    TempoDetection found;
    ASSERT_EQ(fit(tracked, 96 * 1.015, 0.3, 60.0, &onsets, &found), 0);
    EXPECT_TRUE(found.steady);
    EXPECT_DOUBLE_EQ(found.bpm, 96.0);
    EXPECT_NEAR(found.phase, 0.3, 0.001);
    EXPECT_EQ(hits(truth, found.beats, 0.001), (int)truth.size());
    EXPECT_EQ(found.beats.size(), truth.size());
}

TEST(BeatFit, TheBeatsAreOnTheHitsWhenTheTrackerKeepsToTheOffBeats) {
    // Hits on one, two and three and the "and" of three, none on four: the
    // tracker follows the off-beats, where only the "and" of three sounds.
    const std::vector<double> truth = beatsOf(96, 96, 0.3, 30.0);
    std::vector<double> onsets, tracked;
    for (size_t i = 0; i + 1 < truth.size(); ++i) {
        const double offBeat = (truth[i] + truth[i + 1]) / 2.0;
        if (i % 4 != 3) onsets.push_back(truth[i]);
        if (i % 4 == 2) onsets.push_back(offBeat);
        tracked.push_back(offBeat + 0.004 * (double)(i % 3));
    }
    TempoDetection found;
    ASSERT_EQ(fit(tracked, 96, 0.3, 30.0, &onsets, &found), 0);
    EXPECT_TRUE(found.steady);
    EXPECT_DOUBLE_EQ(found.bpm, 96.0);
    EXPECT_NEAR(found.phase, 0.3, 0.001) << "on the first hit, not the off-beat after it";
    EXPECT_GE(hits(truth, found.beats, 0.001), (int)truth.size() - 1);
}

TEST(BeatFit, ARoundTempoIsProposedWhereItExplainsTheBeatsAsWell) {
    struct Case {
        const char* rule;
        double bpm;      // the music's
        double seconds;
        double proposed;
    };
    const Case cases[] = {
        {"a whole tempo read 30 parts in a million slow (an mp3 resampled on the way)", 96 * (1 - 3e-5), 76.5, 96.0},
        {"a tenth", 120.4, 60.0, 120.4},
        {"a fiftieth off a half on a short piece: 0.9 ms root mean square", 130.52, 20.0, 130.5},
        {"nothing round explains it", 87.53, 120.0, 87.53},
        {"a fiftieth off a half on a long piece: the half would drift 18 ms", 130.52, 120.0, 130.52},
    };
    for (const Case& c : cases) {
        const std::vector<double> truth = beatsOf(c.bpm, c.bpm, 0.25, c.seconds);
        const std::vector<double> onsets = onsetsOf(truth);
        TempoDetection found;
        ASSERT_EQ(fit(trackerBeats(truth, 0.0, 0, 0), c.bpm, 0.25, c.seconds, &onsets, &found), 0) << c.rule;
        EXPECT_NEAR(found.bpm, c.proposed, 1e-3) << c.rule;
        EXPECT_EQ(hits(truth, found.beats, kBeatHitSeconds), (int)truth.size()) << c.rule;
    }
}

TEST(BeatFit, AStopEndsTheFitWithoutAnAnswer) {
    std::atomic<bool> stop{true};
    const std::vector<double> steady = beatsOf(120, 120, 0.0, 60.0), ramp = beatsOf(100, 140, 0.0, 60.0);
    for (const std::vector<double>* truth : {&steady, &ramp}) {
        const std::vector<double> onsets = onsetsOf(*truth);
        TempoDetection found;
        found.bpm = -1;
        EXPECT_EQ(fitBeats(trackerBeats(*truth, 0.0, 0, 0), 120, 0.0, 60.0, searchIn(&onsets), &stop, &found),
                  kFitStopped);
        EXPECT_EQ(found.bpm, -1) << "untouched";
    }
}

TEST(BeatFit, TooLittleToSpeakOfATempoIsRefused) {
    const std::vector<double> truth = beatsOf(120, 120, 0.0, 30.0);
    const std::vector<double> onsets = onsetsOf(truth);
    const std::vector<double> none;
    TempoDetection found;
    found.bpm = -1;
    EXPECT_EQ(fit({1.0, 1.5, 2.0}, 120, 0.0, 30.0, &onsets, &found), kFitNoBeat) << "three beats";
    EXPECT_EQ(fit(trackerBeats(truth, 0.0, 0, 0), 120, 0.0, 30.0, &none, &found), kFitNoBeat)
        << "beats with no onset near any";
    EXPECT_EQ(fit({}, 0, 0.0, 0.0, &onsets, &found), kFitNoBeat) << "silence";
    EXPECT_EQ(found.bpm, -1) << "untouched";
}

}  // namespace beat_fit_test
