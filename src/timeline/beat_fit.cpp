#include "timeline/beat_fit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>

namespace {

const int kMinBeats = 4;
// A tracked beat moves onto an onset within an eighth of a beat: wider than
// the tracker's own error on steady music, short of the sixteenths and the
// off-beats. Where the tempo drifts the tracker lags further behind, so the
// nearest onset within a quarter of a beat is taken.
const double kSnapBeats = 0.125;
const double kDriftSnapBeats = 0.25;
// One grid must explain this share of the moved beats for the music to count as steady.
const double kSteadyShare = 0.5;
// The beats are on the tracker's off-beats when the lines between its beats
// carry at least this many times the onsets its own lines do.
const double kOffBeatMajority = 2.0;
// The tracker's tempo is off by a few per cent at most; the grid's period is
// looked for within this much of it.
const double kPeriodRange = 0.04;
// Music may fade in: a beat up to a quarter of a beat before its first
// audible sample is still its beat.
const double kLeadInBeats = 0.25;
// A grid beat within the hit width before 0 s is the music's first beat, at
// 0: onsets are found a few milliseconds early, most of all on a hit that
// starts the music.
const double kPhaseSlack = kBeatHitSeconds;
// Following a drifting tempo: a beat is taken when it lies this close (in
// beats) to a whole number of beats after the last one taken; the period
// there is measured over the beats within kPeriodReach seconds, within
// kDriftRange of the tracker's typical period.
const double kWalkSlack = 0.15;
const double kPeriodReach = 4.0;
const double kDriftRange = 0.3;
// Each beat of a drifting map is fitted to this many of the beats taken on either side.
const int kLocalReach = 8;
// The grid's period is searched over the beats of this span first, then of
// spans twice as long, each time around the last one's answer: the work
// grows with the beats, not with their square.
const double kFirstSpan = 60.0;
// A round tempo, coarsest first (beats a minute), is taken where its grid
// keeps every beat the fitted grid explains and moves the grid lines from
// the beats by no more than this much more, root mean square.
const double kRoundSteps[] = {1.0, 0.5, 0.1};
const double kRoundSlack = 0.001;

// Thrown by the fit's loops once `stop` is set; caught in fitBeats.
struct FitStopped {};
// How often the loops look at the stop flag.
const int kStopCheckEvery = 64;

// Ends the fit by FitStopped when the caller asked it to stop.
void checkStop(const std::atomic<bool>* stop) {
    if (stop && stop->load(std::memory_order_relaxed)) throw FitStopped();
}

double squared(double x) { return x * x; }

// Beats at first + k * period for every whole k.
struct Grid {
    double period;
    double first;
};

double gridTime(const Grid& grid, long k) { return grid.first + (double)k * grid.period; }
long nearestIndex(const Grid& grid, double t) { return std::lround((t - grid.first) / grid.period); }
double offGrid(const Grid& grid, double t) { return std::fabs(t - gridTime(grid, nearestIndex(grid, t))); }

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

}  // namespace

double medianInterval(const std::vector<double>& times) {
    std::vector<double> intervals;
    for (size_t i = 1; i < times.size(); ++i) intervals.push_back(times[i] - times[i - 1]);
    return medianOf(intervals);
}

namespace {

// The onset nearest `t` within `window` seconds; false when none.
bool nearestOnset(const OnsetSearch& search, double t, double window, double* found) {
    std::vector<double> near;
    search(t - window, t + window, &near);
    double best = window;
    bool any = false;
    for (double onset : near) {
        if (std::fabs(onset - t) <= best) {
            best = std::fabs(onset - t);
            *found = onset;
            any = true;
        }
    }
    return any;
}

// The tracked beats, each moved onto the onset nearest it; those with none near are left out.
std::vector<double> beatsOnOnsets(const std::vector<double>& tracked, double window, const OnsetSearch& onsets) {
    std::vector<double> moved;
    for (double beat : tracked) {
        double onset;
        if (nearestOnset(onsets, beat, window, &onset)) moved.push_back(onset);
    }
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    return moved;
}

// A beat and its count on a grid or from where a walk started.
struct CountedBeat {
    long index;
    double time;
};

// Least squares of time as a polynomial of `terms` coefficients in
// (index - origin), by the normal equations; false when they are singular.
bool fitPolynomial(const std::vector<CountedBeat>& beats, long origin, int terms, double* coefficients) {
    double m[3][4] = {};
    for (const CountedBeat& b : beats) {
        const double k = (double)(b.index - origin);
        double powers[5] = {1.0, k, k * k, k * k * k, k * k * k * k};
        for (int row = 0; row < terms; ++row) {
            for (int col = 0; col < terms; ++col) m[row][col] += powers[row + col];
            m[row][terms] += powers[row] * b.time;
        }
    }
    for (int col = 0; col < terms; ++col) {
        int pivot = col;
        for (int row = col + 1; row < terms; ++row) {
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
        }
        if (std::fabs(m[pivot][col]) < 1e-12) return false;
        for (int c = 0; c <= terms; ++c) std::swap(m[col][c], m[pivot][c]);
        for (int row = 0; row < terms; ++row) {
            if (row == col) continue;
            const double factor = m[row][col] / m[col][col];
            for (int c = col; c <= terms; ++c) m[row][c] -= factor * m[col][c];
        }
    }
    for (int row = 0; row < terms; ++row) coefficients[row] = m[row][terms] / m[row][row];
    return true;
}

// Least squares of the times on their grid indices, over those within `within` of the grid.
bool refineGrid(const std::vector<double>& beats, double within, Grid* grid) {
    std::vector<CountedBeat> near;
    for (double t : beats) {
        if (offGrid(*grid, t) <= within) near.push_back({nearestIndex(*grid, t), t});
    }
    double line[2];
    if (near.size() < 2 || !fitPolynomial(near, 0, 2, line) || !(line[1] > 0.0)) return false;
    grid->first = line[0];
    grid->period = line[1];
    return true;
}

// The sum of the beats' unit phasors at `period`, their phases taken
// `turns` times over (twice: an off-beat, half a beat out, counts as a beat).
std::complex<double> phasorSum(std::vector<double>::const_iterator from, std::vector<double>::const_iterator to,
                               double origin, double period, double turns) {
    std::complex<double> sum = 0.0;
    for (auto t = from; t != to; ++t) sum += std::polar(1.0, turns * 2.0 * M_PI * (*t - origin) / period);
    return sum;
}

// The period within `range` of `around` at which the beats' phases, taken
// twice over, agree best (the length of the sum of their unit phasors).
double bestPeriod(std::vector<double>::const_iterator from, std::vector<double>::const_iterator to,
                  double around, double range, const std::atomic<bool>* stop) {
    const double span = std::max(*(to - 1) - *from, around);
    // The phasors' agreement peaks over about period² / span; step well inside that.
    const double step = squared(around) / span / 8.0;
    const int steps = (int)std::ceil(range / step);
    double best = around, bestLength = -1.0;
    for (int s = -steps; s <= steps; ++s) {
        if (s % kStopCheckEvery == 0) checkStop(stop);
        const double candidate = around + s * step;
        const double length = std::abs(phasorSum(from, to, *from, candidate, 2.0));
        if (length > bestLength) {
            bestLength = length;
            best = candidate;
        }
    }
    return best;
}

// The grid whose lines the beats gather on most. Its period: the one near
// `period` at which the beats' phases, taken twice over, agree best, so that
// a long stretch of off-beats cannot bend it; over the first kFirstSpan
// seconds within kPeriodRange, then over spans twice as long within two of
// the last span's peak widths. Its phase: where most of them lie at that
// period. Then least squares over the beats near its lines.
Grid fitGrid(const std::vector<double>& beats, double period, const std::atomic<bool>* stop) {
    Grid best = {period, beats.front()};
    double span = kFirstSpan, range = kPeriodRange * period;
    for (;;) {
        const auto end = std::upper_bound(beats.begin(), beats.end(), beats.front() + span);
        best.period = bestPeriod(beats.begin(), end, best.period, range, stop);
        if (end == beats.end()) break;
        range = 2.0 * squared(best.period) / std::max(*(end - 1) - beats.front(), best.period);
        span *= 2.0;
    }
    const std::complex<double> sum = phasorSum(beats.begin(), beats.end(), beats.front(), best.period, 1.0);
    best.first = beats.front() + std::arg(sum) / (2.0 * M_PI) * best.period;
    // Wide first, while the period is still coarse over long spans; then to the hit width.
    const double widths[] = {4.0 * kBeatHitSeconds, 2.0 * kBeatHitSeconds, kBeatHitSeconds, kBeatHitSeconds};
    for (double within : widths) refineGrid(beats, within, &best);
    return best;
}

// The grid's lines moved by half a beat: its off-beats.
Grid halfBeatOn(const Grid& grid) { return {grid.period, grid.first + grid.period / 2.0}; }

// How many of `onsets` lie within the hit width of the grid's lines.
double onsetsOnLines(const std::vector<double>& onsets, const Grid& grid) {
    double near = 0.0;
    for (double t : onsets) near += offGrid(grid, t) <= kBeatHitSeconds;
    return near;
}

double shareOnGrid(const std::vector<double>& beats, const Grid& grid, size_t outOf) {
    if (outOf == 0) return 0.0;
    size_t near = 0;
    for (double t : beats) near += offGrid(grid, t) <= kBeatHitSeconds;
    return (double)near / (double)outOf;
}

// The map's beat at `t`: the onset there, when one sounds within `window` seconds.
double onOnset(double t, double window, const OnsetSearch& onsets) {
    double onset;
    return nearestOnset(onsets, t, window, &onset) ? onset : t;
}

// The grid at a round tempo that explains `beats` as well as `grid` does;
// `grid` itself when none does.
Grid roundTempo(const std::vector<double>& beats, const Grid& grid) {
    std::vector<CountedBeat> near;
    for (double t : beats) {
        if (offGrid(grid, t) <= kBeatHitSeconds) near.push_back({nearestIndex(grid, t), t});
    }
    if ((int)near.size() < kMinBeats) return grid;
    // Root mean square of the beats from a grid, and the most any lies off it.
    auto misses = [&near](const Grid& g, double* worst) {
        double sum = 0.0;
        *worst = 0.0;
        for (const CountedBeat& b : near) {
            const double miss = b.time - gridTime(g, b.index);
            sum += miss * miss;
            *worst = std::max(*worst, std::fabs(miss));
        }
        return std::sqrt(sum / (double)near.size());
    };
    double worst;
    const double fitted = misses(grid, &worst);
    const double bpm = 60.0 / grid.period;
    for (double step : kRoundSteps) {
        const double round = std::round(bpm / step) * step;
        if (!(round > 0.0)) continue;
        Grid candidate = {60.0 / round, 0.0};
        // The best phase at that period: the mean of where each beat puts beat 0.
        for (const CountedBeat& b : near) candidate.first += b.time - (double)b.index * candidate.period;
        candidate.first /= (double)near.size();
        if (misses(candidate, &worst) <= fitted + kRoundSlack && worst <= kBeatHitSeconds) return candidate;
    }
    return grid;
}

std::vector<double> steadyMap(const Grid& grid, double soundFrom, double soundTo, const OnsetSearch& onsets,
                              const std::atomic<bool>* stop) {
    std::vector<double> map;
    const long first = (long)std::ceil((soundFrom - kLeadInBeats * grid.period - grid.first) / grid.period);
    // A beat on the last loud sample itself would not sound.
    const long last = (long)std::ceil((soundTo - grid.first) / grid.period) - 1;
    for (long k = first; k <= last; ++k) {
        if (k % kStopCheckEvery == 0) checkStop(stop);
        map.push_back(onOnset(gridTime(grid, k), kBeatHitSeconds, onsets));
    }
    return map;
}

// The period around `t` of a piece whose tempo drifts: as a grid's, from the
// moved beats within kPeriodReach seconds, looked for within kDriftRange of
// `typical` (half and double periods lie outside).
double localPeriod(const std::vector<double>& moved, double t, double typical, const std::atomic<bool>* stop) {
    checkStop(stop);
    const double step = typical * 0.0025;
    const int steps = (int)std::ceil(kDriftRange / 0.0025);
    const auto from = std::lower_bound(moved.begin(), moved.end(), t - kPeriodReach);
    const auto to = std::upper_bound(from, moved.end(), t + kPeriodReach);
    double best = typical, bestLength = -1.0;
    for (int s = -steps; s <= steps; ++s) {
        const double candidate = typical + s * step;
        const double length = std::abs(phasorSum(from, to, t, candidate, 2.0));
        if (length > bestLength) {
            bestLength = length;
            best = candidate;
        }
    }
    return best;
}

// Beats from `a` to `b` seconds at the periods measured at either end.
double beatsBetween(const std::vector<double>& periods, const std::vector<double>& moved, size_t a, size_t b) {
    return (moved[b] - moved[a]) / ((periods[a] + periods[b]) / 2.0);
}

double offWhole(double x) { return std::fabs(x - std::round(x)); }

// How many of `sorted` (phases in [0, 1), ascending) lie within kWalkSlack
// of `phase`, around the circle.
long phasesNear(const std::vector<double>& sorted, double phase) {
    auto countIn = [&sorted](double from, double to) {
        return (long)(std::upper_bound(sorted.begin(), sorted.end(), to) -
                      std::lower_bound(sorted.begin(), sorted.end(), from));
    };
    double from = phase - kWalkSlack, to = phase + kWalkSlack;
    long count = countIn(std::max(from, 0.0), std::min(to, 1.0));
    if (from < 0.0) count += countIn(from + 1.0, 1.0);
    if (to > 1.0) count += countIn(0.0, to - 1.0);
    return count;
}

// Where to start following a drifting piece: a beat on the phase most of the
// moved beats share (counted along them at the measured periods), with the
// most beats of that phase within four beats of it.

size_t startingBeat(const std::vector<double>& moved, const std::vector<double>& periods) {
    std::vector<double> phase(moved.size(), 0.0);
    for (size_t i = 1; i < moved.size(); ++i) {
        const double x = phase[i - 1] + beatsBetween(periods, moved, i - 1, i);
        phase[i] = x - std::floor(x);
    }
    auto apart = [](double a, double b) { return offWhole(a - b); };
    std::vector<double> sorted = phase;
    std::sort(sorted.begin(), sorted.end());
    double shared = 0.0;
    long sharedCount = -1;
    for (double candidate : phase) {
        const long count = phasesNear(sorted, candidate);
        if (count > sharedCount) {
            sharedCount = count;
            shared = candidate;
        }
    }
    size_t best = 0;
    int bestCount = -1;
    for (size_t i = 0; i < moved.size(); ++i) {
        if (apart(phase[i], shared) > kWalkSlack) continue;
        int count = 0;
        const size_t from = (size_t)(std::lower_bound(moved.begin(), moved.end(), moved[i] - 5.0 * periods[i]) - moved.begin());
        for (size_t j = from; j < moved.size() && moved[j] <= moved[i] + 5.0 * periods[i]; ++j) {
            const double x = beatsBetween(periods, moved, i, j);
            if (std::fabs(x) <= 4.5 && apart(phase[j], shared) <= kWalkSlack && offWhole(x) <= kWalkSlack) ++count;
        }
        if (count > bestCount) {
            bestCount = count;
            best = i;
        }
    }
    return best;
}

// Follows the moved beats from `start` in one direction (step +1 or -1),
// counting beats and passing over those that fall between them.
void walk(const std::vector<double>& moved, const std::vector<double>& periods, size_t start, int step,
          std::vector<CountedBeat>* counted) {
    CountedBeat last = {0, moved[start]};
    size_t lastAt = start;
    for (long i = (long)start + step; i >= 0 && i < (long)moved.size(); i += step) {
        const double x = beatsBetween(periods, moved, lastAt, (size_t)i) * step;
        const long n = std::lround(x);
        if (n < 1 || offWhole(x) > kWalkSlack) continue;
        last = {last.index + step * n, moved[i]};
        lastAt = (size_t)i;
        counted->push_back(last);
    }
}

// The time of beat `index` from the counted beats around it (kLocalReach
// on either side, however far: across a gap too): a quadratic in the index
// (the tempo may change steadily), refitted without the worst beat until
// every one left lies within the hit width. False with too few. `counted`
// is in the order of its indices.
bool localTime(const std::vector<CountedBeat>& counted, long index, double* time) {
    const auto at = std::lower_bound(counted.begin(), counted.end(), index,
                                     [](const CountedBeat& b, long k) { return b.index < k; });
    const auto from = at - std::min<long>(kLocalReach, at - counted.begin());
    const auto to = at + std::min<long>(kLocalReach + 1, counted.end() - at);
    std::vector<CountedBeat> near(from, to);
    while (near.size() >= 4) {
        double curve[3];
        if (!fitPolynomial(near, index, 3, curve)) return false;
        size_t worst = 0;
        double worstMiss = -1.0;
        for (size_t i = 0; i < near.size(); ++i) {
            const double k = (double)(near[i].index - index);
            const double miss = std::fabs(curve[0] + curve[1] * k + curve[2] * k * k - near[i].time);
            if (miss > worstMiss) {
                worstMiss = miss;
                worst = i;
            }
        }
        if (worstMiss <= kBeatHitSeconds) {
            *time = curve[0];
            return true;
        }
        near.erase(near.begin() + (long)worst);
    }
    return false;
}

// Carries a drifting map on past its first and last beats while the music
// sounds, at the period of its two outermost beats, each step from the beat
// before it; a beat there is a guess, so it takes an onset up to an eighth
// of a beat away.
void extendMap(std::vector<double>* map, double soundFrom, double soundTo, const OnsetSearch& onsets) {
    if (map->size() < 2) return;
    const double headPeriod = (*map)[1] - (*map)[0];
    std::vector<double> head = {map->front()};
    while (head.back() - headPeriod >= soundFrom - kLeadInBeats * headPeriod) {
        head.push_back(onOnset(head.back() - headPeriod, kSnapBeats * headPeriod, onsets));
    }
    const double tailPeriod = map->back() - (*map)[map->size() - 2];
    while (map->back() + tailPeriod < soundTo) {
        map->push_back(onOnset(map->back() + tailPeriod, kSnapBeats * tailPeriod, onsets));
    }
    map->insert(map->begin(), head.rbegin(), head.rend() - 1);
}

std::vector<double> driftingMap(const std::vector<double>& tracked, double typical, double soundFrom,
                                double soundTo, const OnsetSearch& onsets, const std::atomic<bool>* stop) {
    const std::vector<double> moved = beatsOnOnsets(tracked, kDriftSnapBeats * typical, onsets);
    if ((int)moved.size() < kMinBeats) return {};
    std::vector<double> periods;
    for (double t : moved) periods.push_back(localPeriod(moved, t, typical, stop));
    const size_t start = startingBeat(moved, periods);
    std::vector<CountedBeat> counted = {{0, moved[start]}};
    walk(moved, periods, start, +1, &counted);
    walk(moved, periods, start, -1, &counted);
    std::sort(counted.begin(), counted.end(),
              [](const CountedBeat& a, const CountedBeat& b) { return a.index < b.index; });
    std::map<long, double> taken;
    for (const CountedBeat& b : counted) taken[b.index] = b.time;

    std::map<long, double> fitted;
    for (long k = counted.front().index; k <= counted.back().index; ++k) {
        if (k % kStopCheckEvery == 0) checkStop(stop);
        double t;
        if (localTime(counted, k, &t)) fitted[k] = t;
    }
    if (fitted.size() < 2) return {};
    std::vector<double> map;
    for (const auto& [k, t] : fitted) {
        auto own = taken.find(k);
        const bool heard = own != taken.end() && std::fabs(own->second - t) <= kBeatHitSeconds;
        const double beat = heard ? own->second : onOnset(t, kBeatHitSeconds, onsets);
        if (map.empty() || beat > map.back()) map.push_back(beat);
    }
    extendMap(&map, soundFrom, soundTo, onsets);
    return map;
}

// The share of the grid's beats from `from` to `to` seconds that have an onset within the hit width.
double beatsPlayed(const Grid& grid, double from, double to, const OnsetSearch& onsets,
                   const std::atomic<bool>* stop) {
    const long first = nearestIndex(grid, from), last = nearestIndex(grid, to);
    long played = 0;
    for (long k = first; k <= last; ++k) {
        if (k % kStopCheckEvery == 0) checkStop(stop);
        double onset;
        played += nearestOnset(onsets, gridTime(grid, k), kBeatHitSeconds, &onset);
    }
    return last >= first ? (double)played / (double)(last - first + 1) : 0.0;
}

// The first of the grid's beats at or after 0 s (one a hair before 0 is at 0).
double firstBeatFromZero(const Grid& grid) {
    double t = grid.first - std::floor((grid.first + kPhaseSlack) / grid.period) * grid.period;
    return t < 0.0 ? 0.0 : t;
}

// The beat's length from the tracker's beats: their typical spacing, or the
// whole part of it (a half, a third, a quarter) nearest the tracker's own
// tempo, since the tracker may report only every second or third beat.
double trackedPeriod(const std::vector<double>& trackedBeats, double trackedBpm) {
    const double spacing = medianInterval(trackedBeats);
    if (!(trackedBpm > 0.0) || !(spacing > 0.0)) return spacing;
    const double own = 60.0 / trackedBpm;
    double best = spacing;
    for (int parts = 2; parts <= 4; ++parts) {
        if (std::fabs(std::log(spacing / parts / own)) < std::fabs(std::log(best / own))) best = spacing / parts;
    }
    return best;
}

int fit(const std::vector<double>& trackedBeats, double trackedBpm, double soundFrom, double soundTo,
        const OnsetSearch& onsets, const std::atomic<bool>* stop, TempoDetection* out) {
    if ((int)trackedBeats.size() < kMinBeats) return kFitNoBeat;
    const double period = trackedPeriod(trackedBeats, trackedBpm);
    if (!(period > 0.0)) return kFitNoBeat;
    const std::vector<double> moved = beatsOnOnsets(trackedBeats, kSnapBeats * period, onsets);
    if ((int)moved.size() < kMinBeats) return kFitNoBeat;

    Grid grid = fitGrid(moved, period, stop);
    TempoDetection found;
    found.steady = shareOnGrid(moved, grid, moved.size()) >= kSteadyShare;
    std::vector<double> heard;
    onsets(soundFrom, soundTo, &heard);
    // The beats the grid was fitted to: the tracker's on their onsets, or
    // the onsets themselves where those placed the grid.
    const std::vector<double>* fitted = &moved;
    const double onLines = onsetsOnLines(heard, grid), betweenLines = onsetsOnLines(heard, halfBeatOn(grid));
    if (found.steady && betweenLines > 0.0 && betweenLines >= kOffBeatMajority * onLines) {
        // The tracker kept to the off-beats (a pattern that leaves beats
        // out, with a hit between two of them): the hits are on the other lines.
        grid = halfBeatOn(grid);
        fitted = &heard;
    } else if (!found.steady && (int)heard.size() >= kMinBeats) {
        // The tracker may wander between beats and off-beats while the hits
        // keep one tempo: the grid of all the onsets at the tracker's beat length.
        const Grid ofOnsets = fitGrid(heard, period, stop);
        if (shareOnGrid(heard, ofOnsets, heard.size()) >= kSteadyShare) {
            found.steady = true;
            grid = ofOnsets;
            fitted = &heard;
        }
    }
    Grid proposal = grid;
    if (found.steady) {
        proposal = roundTempo(*fitted, grid);
        found.beats = steadyMap(proposal, soundFrom, soundTo, onsets, stop);
        if (found.beats.empty()) return kFitNoBeat;
    } else {
        found.beats = driftingMap(trackedBeats, period, soundFrom, soundTo, onsets, stop);
        if (found.beats.size() < 2) return kFitNoBeat;
        // One tempo for a drifting piece: its mean over the map, through the map's first beat.
        proposal.period = (found.beats.back() - found.beats.front()) / (double)(found.beats.size() - 1);
        proposal.first = found.beats.front();
    }
    found.bpm = 60.0 / proposal.period;
    found.phase = firstBeatFromZero(proposal);
    found.confidence = beatsPlayed(proposal, found.beats.front(), found.beats.back(), onsets, stop);
    *out = std::move(found);
    return kFitDone;
}

}  // namespace

int fitBeats(const std::vector<double>& trackedBeats, double trackedBpm, double soundFrom, double soundTo,
             const OnsetSearch& onsets, const std::atomic<bool>* stop, TempoDetection* out) {
    try {
        return fit(trackedBeats, trackedBpm, soundFrom, soundTo, onsets, stop, out);
    } catch (const FitStopped&) {
        return kFitStopped;
    }
}
