#include "timeline/detected_tempo.h"

#include <cmath>

Tempo proposedTempo(const TempoDetection& detection, const Tempo& current) {
    Tempo proposal;
    proposal.bpm = std::round(detection.bpm * 1000.0) / 1000.0;
    proposal.offset = std::round(detection.phase * 1000.0) / 1000.0;
    proposal.beatsPerBar = hasTempo(current) ? current.beatsPerBar : 4;
    return proposal;
}

bool tempoDisagrees(const Tempo& file, const TempoDetection& detection) {
    if (!hasTempo(file)) return false;
    if (std::fabs(file.bpm - detection.bpm) > kTempoDisagreesBpm) return true;
    // The file's offset is a downbeat, the detection's phase any beat: the
    // distance to the nearest of the detected beats' grid lines.
    const double beat = 60.0 / detection.bpm;
    const double apart = std::remainder(file.offset - detection.phase, beat);
    return std::fabs(apart) > kTempoDisagreesSeconds;
}

int beatSubdivision(double typicalBeat, double secondsPerPixel, double minPixels) {
    int subdivision = 1;
    while (subdivision < kFinestSubdivision && typicalBeat / (2 * subdivision) / secondsPerPixel >= minPixels) {
        subdivision *= 2;
    }
    return subdivision;
}

std::vector<double> beatDivisions(const std::vector<double>& beats, int subdivision) {
    std::vector<double> divisions;
    if (beats.empty()) return divisions;
    divisions.reserve(beats.size() * (size_t)subdivision);
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        const double step = (beats[i + 1] - beats[i]) / subdivision;
        for (int s = 0; s < subdivision; ++s) divisions.push_back(beats[i] + s * step);
    }
    divisions.push_back(beats.back());
    return divisions;
}
