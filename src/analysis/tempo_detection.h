// The music's tempo and beats, found from its file.
//
// detectTempo decodes the file with the program's own decoder and hands the
// blocks to aubio's beat tracking (beat_tracker.h) on a second thread, so
// that decoding and tracking overlap; then fits the tempo, phase and beat
// map to what aubio heard (beat_fit.h). Blocking: the caller's thread does
// the decoding. Used by the editor's worker (music_tempo.h), `-tempo` and
// tempo-bench. `stop`, when given and set, ends the work soon: after the
// current block while decoding, within a few milliseconds while fitting.
// Memory grows with the beats and onsets heard, not with the music's
// samples. 0 and the detection in `out`; -1 with one line in `error` when the
// music cannot be read, holds no beat to speak of, the work was stopped, or
// memory ran out (never an exception).
#pragma once
#include <atomic>
#include <cstddef>

#include "timeline/beat_fit.h"

int detectTempo(const char* path, const std::atomic<bool>* stop, TempoDetection* out, char* error,
                size_t errorSize);
