// The standard measures of a beat tracker against known beats, as the
// literature on beat tracking evaluation defines them, beside the tempo
// detection's own figures: tempo-bench prints them per test piece and the
// tempo tests hold the steady pieces to them.
//
// F-measure: detected and true beats are paired one to one, each pair within
// a window (70 ms either side); precision is the share of detected beats
// paired, recall the share of true beats; F is their harmonic mean.
//
// Continuity (CMLc, CMLt, AMLc, AMLt): a detected beat is correct when it
// lies within 17.5 % of the beat period of the nearest true beat not yet
// claimed, and the interval to the beat before it (after it, for the first
// beat or the first true beat) is within 17.5 % of that true beat's interval.
// "t" counts every correct beat, "c" only the longest unbroken run of them,
// both over the larger of the two beat counts. CML measures against the
// true beats; AML takes the best of the true beats, their off-beats, twice
// their tempo, and half their tempo on either phase.
//
// No beats are trimmed from the start (the usual evaluations leave out the
// first 5 s; here the first beats matter). Pure; any thread. Beats ascending,
// in seconds; with fewer than two beats on either side every measure is 0.
#pragma once
#include <vector>

constexpr double kFMeasureWindow = 0.07;
constexpr double kContinuityThreshold = 0.175;

struct BeatContinuity {
    double cmlc;
    double cmlt;
    double amlc;
    double amlt;
};

double beatFMeasure(const std::vector<double>& truth, const std::vector<double>& found,
                    double window = kFMeasureWindow);
BeatContinuity beatContinuity(const std::vector<double>& truth, const std::vector<double>& found,
                              double threshold = kContinuityThreshold);
