// Tempo: the piece's beat grid in seconds, and times written in bars and beats.
//
// A Tempo is a plain record: beats a minute, the time of the first downbeat
// (bar 1, beat 1) and beats a bar; a bpm of 0 means no tempo (no grid, times
// in seconds). Bars count from the first downbeat, 1-based, so the bar before
// it is bar 0. The grid divides a bar into beats and a beat into halves down
// to sixteenths; wider zooms take whole bars, two bars, four bars and so on,
// so every zoom has a division at least `minPixels` wide and a bounded number
// of them fits any track. Every function here is pure, any thread.
#pragma once
#include <cstddef>

struct Tempo {
    double bpm = 0;        // beats a minute; 0: no tempo
    double offset = 0;     // seconds: the first downbeat
    int beatsPerBar = 4;
};

// The ranges a tempo is taken in.
constexpr double kMinBpm = 20, kMaxBpm = 400;
constexpr int kMinBeatsPerBar = 1, kMaxBeatsPerBar = 16;
// The finest division a beat is split into (1/16 beat).
constexpr int kFinestSubdivision = 16;

bool hasTempo(const Tempo& tempo);
double beatSeconds(const Tempo& tempo);
double barSeconds(const Tempo& tempo);

// Why a value cannot be taken, or null when it can; beatsPerBarProblem also
// refuses a number that is not whole, before it becomes a Tempo's.
const char* bpmProblem(double bpm);
const char* beatsPerBarProblem(double beatsPerBar);

// The setting of a tempo a problem lies in.
enum class TempoSetting { None, Bpm, BeatsPerBar, Offset };

struct TempoCheck {
    TempoSetting refused = TempoSetting::None;  // None: the tempo is taken
    const char* problem = nullptr;              // why, to follow the setting and its value
    Tempo tempo;                                // as taken
    double barsMoved = 0;                       // whole bars the offset was moved (later: +)
};

// The one check of a tempo, for "tempo.txt"'s reader and every change made
// in the editor: bpm 20 to 400, beats a bar 1 to 16, and the first downbeat
// within one bar (of this tempo) of 0 .. musicLength; a musicLength of 0
// (no music, or none that could be read) bounds no offset. With
// `moveOffset`, as after a change of bpm or beats a bar, an offset outside
// moves by whole bars into the range, so the grid lines stay where they are
// and only the bars' numbers change; without it, it is refused.
TempoCheck checkTempo(const Tempo& asked, double musicLength, bool moveOffset);

// Divisions at origin + k * seconds for every integer k.
struct GridStep {
    double seconds = 0;
    double origin = 0;
    double barsPerDivision = 0;  // 1, 2, 4, ... for divisions of whole bars; 0 below a bar
    int subdivision = 0;      // below a bar: divisions a beat (1, 2, 4, 8, 16)
};

// The finest division (bar, beat, 1/2 ... 1/16 beat, else 2, 4, 8 ... bars)
// that is at least `minPixels` wide at `secondsPerPixel`. No tempo: seconds 0.
GridStep gridStep(const Tempo& tempo, double secondsPerPixel, double minPixels);
// A fixed division: one beat (`subdivision` 1) or a fraction of it, or one bar
// (`subdivision` 0); the arrow keys' steps.
GridStep fixedStep(const Tempo& tempo, int subdivision);
// Where division k lies is decided once, here, so a bar line and a beat label agree.
double divisionTime(const GridStep& step, double k);
// The division nearest to `seconds`, and the nearest at or below / at or above it.
double nearestDivision(const GridStep& step, double seconds);
double divisionAtOrBelow(const GridStep& step, double seconds);
double divisionAtOrAbove(const GridStep& step, double seconds);
// What kind of line division k of `step` is.
// k is a whole number held in a double: far from 0 no integer type holds it.
bool divisionIsBar(const GridStep& step, const Tempo& tempo, double k);
bool divisionIsBeat(const GridStep& step, double k);

// "17.3" for bar 17, beat 3; with `withFraction`, a time between beats adds
// the fraction of the beat ("17.3.5" half a beat later; up to three digits).
// A time within savedTimeSlack of a 1/16 beat reads as on it, so a keyframe
// snapped there reads the same after the script file kept it to hundredths.
void formatBarBeat(const Tempo& tempo, double seconds, bool withFraction, char* out, size_t size);

// A typed time: "89.5" or "89.5s" are seconds; with a tempo, "45.1" is bar 45,
// beat 1 and "45.1.5" half a beat later, whenever the part after the first
// point is a beat of the bar (1 .. beats per bar) and a trailing "s" does not
// say seconds. Spaces around are ignored. False for anything else, and for
// times that are not finite.
bool parseTypedTime(const char* text, const Tempo& tempo, double* seconds);
// What parseTypedTime will read `text` as, for a hint while it is typed:
// "bar 89 beat 3 = 177.00 s", "bar 45 beat 1 + 0.5 beat = 88.25 s",
// "89.30 s", or "not a time: seconds (89.5) or bar.beat (45.1)"; the
// seconds as the keyframe will keep them (two decimals). Empty for no text.
void typedTimeHint(const char* text, const Tempo& tempo, char* out, size_t size);
