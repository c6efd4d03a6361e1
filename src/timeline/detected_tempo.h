// What the editor makes of a detected tempo: the tempo it proposes, whether
// "tempo.txt" disagrees with it, and the divisions "Snap to: beats" uses.
//
// The proposal is the detection rounded to what a person would type (a
// thousandth of a beat a minute, a millisecond) with the beats a bar kept
// from the tempo in use. The file and the detection disagree when their
// tempos differ by more than kTempoDisagreesBpm or their beats, wherever the
// file's offset puts them, lie more than kTempoDisagreesSeconds apart.
// Beat divisions are the detected beats and, between each two, the same
// number of even steps, as many as keep the steps kMinDivisionPixels apart
// at the track's zoom. Pure, any thread.
#pragma once
#include <vector>

#include "timeline/beat_fit.h"
#include "timeline/tempo.h"

constexpr double kTempoDisagreesBpm = 0.5;
constexpr double kTempoDisagreesSeconds = 0.020;

// `current` gives the beats a bar (4 without a tempo).
Tempo proposedTempo(const TempoDetection& detection, const Tempo& current);
// False without a tempo in the file: there is nothing to disagree with.
bool tempoDisagrees(const Tempo& file, const TempoDetection& detection);

// Steps a beat is split into (1, 2, 4, 8 or 16) for beats `typicalBeat`
// seconds apart, the finest whose steps stay `minPixels` wide.
int beatSubdivision(double typicalBeat, double secondsPerPixel, double minPixels);
// The beats and `subdivision` - 1 even steps between each two, ascending.
std::vector<double> beatDivisions(const std::vector<double>& beats, int subdivision);
