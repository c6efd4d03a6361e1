// Beat tracking of decoded music with aubio: the only code that sees aubio.
//
// A tracker takes the music block by block as the decoder gives it
// (interleaved 16-bit stereo at kMusicRate), mixes it to mono and keeps it at
// a quarter of the rate. aubio's tempo tracking runs over it as it comes, at
// a sixteenth of the rate (the beat lives in the lows and mids; a hop is
// still 11.6 ms), and reports beats. aubio's onset detection (a hop of 2.9 ms)
// runs only over stretches where beats may be: as each beat is reported,
// the stretch an eighth of a beat either side, once its music has come in;
// afterwards, any stretch findOnsets asks for that was not searched yet.
// The tracker also notes where the music sounds at all (above -50 dBFS).
// Times are seconds from the first frame fed, aubio's latency taken off.
//
// One thread at a time per tracker. openBeatTracker fails (-1 and one line
// in `error`) only when aubio cannot set up its analysis.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct BeatTracker;  // opaque

struct TrackedBeats {
    std::vector<double> beats;  // aubio's beat times, ascending
    double bpm;                 // aubio's own tempo at the end of the music; 0 when it found none
    double soundFrom;           // the first and last moment the music is above -50 dBFS;
    double soundTo;             // both 0 for silence
};

// `expectedFrames`: the music's length, so that the kept signal is allocated once.
int openBeatTracker(int64_t expectedFrames, BeatTracker** out, char* error, size_t errorSize);
// Runs the analyses over `frames` more stereo frames.
void feedBeatTracker(BeatTracker* tracker, const int16_t* stereo, int64_t frames);
// What was found in everything fed so far.
void readTrackedBeats(BeatTracker* tracker, TrackedBeats* out);
// Appends to `out`, ascending, the onsets from `from` to `to` seconds of the
// music fed, searching that stretch first unless it has been.
void findOnsets(BeatTracker* tracker, double from, double to, std::vector<double>* out);
// Safe with null.
void closeBeatTracker(BeatTracker* tracker);
