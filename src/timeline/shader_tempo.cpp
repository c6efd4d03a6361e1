#include "timeline/shader_tempo.h"

Tempo shaderTempoOrDefault(const Tempo& tempo) {
    if (hasTempo(tempo)) return tempo;
    Tempo shipped;
    shipped.bpm = 120.0;
    shipped.offset = 0.0;
    shipped.beatsPerBar = 4;
    return shipped;
}

ShaderTempo shaderTempo(const Tempo& tempo, float t) {
    const Tempo used = shaderTempoOrDefault(tempo);
    // In 64 bits, one rounding a step, narrowed once. For 120 from 0 every
    // step is exact (a float times 120 needs 28 bits), so beat is 2 x t.
    double beats = (double)t - used.offset;
    beats = beats * used.bpm;
    beats = beats / 60.0;
    return {(float)beats, (float)used.bpm, (float)used.beatsPerBar};
}
