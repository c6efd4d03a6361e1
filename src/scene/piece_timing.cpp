/*
 * Reads the tempo and overlay files into a local timing, then publishes it to the global in one
 * assignment once both files are read.
 */
#include "scene/piece_timing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "timeline/tempo_file.h"

PieceTiming pieceTiming;

void loadPieceTiming(double musicLength, bool sayTempoProblems) {
    PieceTiming timing;
    std::string why;
    // A negative result discards whatever was read and falls back to a default Tempo, with the
    // reason left in `why`.
    if (readTempoFile("tempo.txt", musicLength, &timing.tempo, &why) < 0) {
        timing.tempo = Tempo();
        if (sayTempoProblems)
            std::fprintf(stderr, "tempo: \"tempo.txt\" %s; the shaders beat at 120 bpm from 0 s\n", why.c_str());
    }
    std::vector<std::string> problems;
    readOverlaysFile("overlays.txt", &timing.overlays, &problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::fflush(stderr);
    pieceTiming = timing;
}
