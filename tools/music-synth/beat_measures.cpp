/*
 * Computes the F-measure and the continuity scores. beatFMeasure counts one-to-one pairs in a
 * single walk over both ascending lists. beatContinuity builds the other metrical levels from the
 * true beats, then scores the found beats against each level through continuityAgainst, where a
 * true beat, once claimed, cannot match again.
 */
#include "beat_measures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Pairs within `window`, most of them: on two ascending lists the earliest
// possible pair is always part of a largest pairing.
size_t pairsWithin(const std::vector<double>& a, const std::vector<double>& b, double window) {
    size_t pairs = 0;
    // On a match both pointers advance; otherwise the earlier beat is dropped, since nothing later
    // can pair with it. Example, a {1.0, 2.0}, b {1.05, 1.5, 2.03}, window 0.07: 1.0 pairs with
    // 1.05, 1.5 is skipped, and 2.0 pairs with 2.03, giving 2.
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (std::fabs(a[i] - b[j]) <= window) {
            ++pairs;
            ++i;
            ++j;
        } else if (b[j] < a[i]) {
            ++j;
        } else {
            ++i;
        }
    }
    return pairs;
}

// The index of the true beat nearest `t` (the earlier of two as near).
size_t nearestBeat(const std::vector<double>& truth, double t) {
    const size_t after = (size_t)(std::lower_bound(truth.begin(), truth.end(), t) - truth.begin());
    if (after == 0) return 0;
    if (after == truth.size()) return after - 1;
    // Example, truth {0, 0.5}, t 0.25: lower_bound gives 1, both distances are 0.25, and the tie
    // goes to index 0.
    return t - truth[after - 1] <= truth[after] - t ? after - 1 : after;
}

struct Accuracy {
    double continuous;
    double total;
};

Accuracy continuityAgainst(const std::vector<double>& truth, const std::vector<double>& found, double threshold) {
    if (truth.size() < 2 || found.size() < 2) return {0.0, 0.0};
    const size_t n = std::max(truth.size(), found.size());
    std::vector<bool> claimed(truth.size(), false);
    size_t correct = 0, run = 0, longest = 0;
    for (size_t m = 0; m < found.size(); ++m) {
        const size_t k = nearestBeat(truth, found[m]);
        bool ok = false;
        if (!claimed[k]) {
            // The first beat, or one nearest the first true beat, looks forward.
            const bool forward = m == 0 || k == 0;
            const double trueInterval = forward && k + 1 < truth.size() ? truth[k + 1] - truth[k] : truth[k] - truth[k - 1];
            const double foundInterval =
                forward && m + 1 < found.size() ? found[m + 1] - found[m] : found[m] - found[m - 1];
            if (trueInterval > 0.0) {
                // Example, a true beat at 1.0 with interval 0.5 and a found beat at 1.06 with
                // interval 0.55: phase is 0.12 and period is 0.1, both under 0.175, so the beat
                // counts.
                const double phase = std::fabs(found[m] - truth[k]) / trueInterval;
                const double period = std::fabs(1.0 - foundInterval / trueInterval);
                ok = phase < threshold && period < threshold;
            }
        }
        if (ok) {
            claimed[k] = true;
            ++correct;
            longest = std::max(longest, ++run);
        } else {
            // A miss ends the current run; longest feeds the c score and correct feeds the t
            // score.
            run = 0;
        }
    }
    return {(double)longest / (double)n, (double)correct / (double)n};
}

}  // namespace

double beatFMeasure(const std::vector<double>& truth, const std::vector<double>& found, double window) {
    if (truth.empty() || found.empty()) return 0.0;
    const double pairs = (double)pairsWithin(truth, found, window);
    const double precision = pairs / (double)found.size();
    const double recall = pairs / (double)truth.size();
    return precision + recall > 0.0 ? 2.0 * precision * recall / (precision + recall) : 0.0;
}

BeatContinuity beatContinuity(const std::vector<double>& truth, const std::vector<double>& found, double threshold) {
    // The true beats at the other metrical levels: their off-beats, twice
    // their tempo, and every other beat from the first or the second.
    std::vector<double> offBeats, doubled, oddHalf, evenHalf;
    // Example, truth {0, 1, 2}: offBeats {0.5, 1.5}, doubled {0, 0.5, 1, 1.5, 2}, oddHalf {0, 2},
    // evenHalf {1}; evenHalf scores 0 because it has fewer than two beats.
    for (size_t i = 0; i < truth.size(); ++i) {
        doubled.push_back(truth[i]);
        if (i + 1 < truth.size()) {
            offBeats.push_back((truth[i] + truth[i + 1]) / 2.0);
            doubled.push_back(offBeats.back());
        }
        (i % 2 == 0 ? oddHalf : evenHalf).push_back(truth[i]);
    }
    const Accuracy correct = continuityAgainst(truth, found, threshold);
    // AML starts from the CML figures, so it is never below them; amlc and amlt may take their
    // maxima from different levels.
    BeatContinuity result = {correct.continuous, correct.total, correct.continuous, correct.total};
    for (const std::vector<double>* level : {&offBeats, &doubled, &oddHalf, &evenHalf}) {
        const Accuracy any = continuityAgainst(*level, found, threshold);
        result.amlc = std::max(result.amlc, any.continuous);
        result.amlt = std::max(result.amlt, any.total);
    }
    return result;
}
