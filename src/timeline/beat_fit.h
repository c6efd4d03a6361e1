// From the beats a beat tracker heard to a tempo, a phase and a beat map.
//
// The tracker's beats are coarse (a hop of ~12 ms, its own tempo slightly
// off) and sometimes on the off-beat for a stretch. fitBeats moves each onto
// the onset beside it (where the hit really sounds), then fits one tempo and
// phase to them all. Where that one grid explains at least half of them the
// music is steady: the beat map is the grid across the music's sounding
// span, each beat moved onto an onset within kBeatHitSeconds. Otherwise the
// tempo drifts: the beats are followed from the steadiest stretch outwards,
// skipping those that fall between beats, and a tempo fitted to each beat's
// neighbours places the map's beats, again on their onsets.
//
// Pure: the onsets come through the caller's search function, so the music
// is only looked at where beats may be. Any thread.
#pragma once
#include <functional>
#include <vector>

// A beat and the onset or grid line it stands for agree within this.
constexpr double kBeatHitSeconds = 0.015;

struct TempoDetection {
    double bpm;         // the one tempo that fits best
    double phase;       // its first beat at or after 0 s, in seconds
    double confidence;  // share of the tracker's beats that tempo and phase explain, 0..1
    bool steady;        // one tempo explains the music; otherwise it drifts
    std::vector<double> beats;  // the beat map, ascending seconds
};

// Appends the onsets from `from` to `to` seconds to `out`, ascending.
using OnsetSearch = std::function<void(double from, double to, std::vector<double>* out)>;

// The median gap between successive `times` (ascending); 0 with fewer than two.
double medianInterval(const std::vector<double>& times);

// `trackedBeats`: the tracker's beat times, ascending; the music sounds from
// `soundFrom` to `soundTo` seconds. 0, or -1 when there are too few beats
// to speak of a tempo (`out` untouched).
int fitBeats(const std::vector<double>& trackedBeats, double soundFrom, double soundTo,
             const OnsetSearch& onsets, TempoDetection* out);
