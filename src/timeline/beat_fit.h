// From the beats a beat tracker heard to a tempo, a phase and a beat map.
//
// The tracker's beats are coarse (a hop of ~12 ms, its own tempo slightly
// off), sometimes on the off-beat for a stretch, and may skip beats; its own
// tempo says which level the beat is at, the beats' spacing how long it is.
// fitBeats moves each beat onto the onset beside it (where the hit really
// sounds), then fits one tempo and phase to them all. Where that one grid
// explains at least half of them the music is steady: the tempo is rounded to
// a whole, half or tenth of a beat a minute where that grid explains the same
// beats as well (within a millisecond), and the beat map is the grid across
// the music's sounding span, each beat moved onto an onset within
// kBeatHitSeconds. Otherwise the tempo drifts: the beats are followed from
// the steadiest stretch outwards, skipping those that fall between beats, and
// a tempo fitted to each beat's neighbours places the map's beats, again on
// their onsets. The work grows with the beats as n log n, however long the
// music, and stops soon after `stop` is set.
//
// Pure: the onsets come through the caller's search function. Any thread.
#pragma once
#include <atomic>
#include <functional>
#include <vector>

// A beat and the onset or grid line it stands for agree within this.
constexpr double kBeatHitSeconds = 0.015;

struct TempoDetection {
    double bpm;         // the one tempo that fits best
    double phase;       // its first beat at or after 0 s, in seconds
    double confidence;  // share of that one grid's beats over the beat map's span the music plays (an onset within kBeatHitSeconds), 0..1
    bool steady;        // one tempo explains the music; otherwise it drifts
    std::vector<double> beats;  // the beat map, ascending seconds
};

// Appends the onsets from `from` to `to` seconds to `out`, ascending.
using OnsetSearch = std::function<void(double from, double to, std::vector<double>* out)>;

// The median gap between successive `times` (ascending); 0 with fewer than two.
double medianInterval(const std::vector<double>& times);

enum FitStatus { kFitDone = 0, kFitNoBeat = -1, kFitStopped = -2 };

// `trackedBeats`: the tracker's beat times, ascending; `trackedBpm` its own
// tempo (0: none); the music sounds from `soundFrom` to `soundTo` seconds.
// kFitDone; kFitNoBeat when there are too few beats to speak of a tempo;
// kFitStopped when `stop` (may be null) was set on the way (`out` untouched
// but for kFitDone). std::bad_alloc passes through to the caller.
int fitBeats(const std::vector<double>& trackedBeats, double trackedBpm, double soundFrom, double soundTo,
             const OnsetSearch& onsets, const std::atomic<bool>* stop, TempoDetection* out);
