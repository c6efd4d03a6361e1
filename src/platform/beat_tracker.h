// Beat tracking of decoded music with aubio: the only code that sees aubio.
//
// A tracker takes the music block by block as the decoder gives it
// (interleaved 16-bit stereo at kMusicRate), mixes it to mono and means it
// down to a quarter of the rate (11,025 Hz) and a sixteenth (2,756 Hz: the
// kick, bass, claps and what is left of the hats). Over the sixteenth,
// aubio's tempo tracking (spectral flux, a hop of 11.6 ms) reports beats and
// its tempo, and aubio's onset detection (a hop of 5.8 ms) reports onsets.
// aubio's onset times are early or late by up to about 13 ms, by how sharp
// the attack is (its fixed delay and its hop), so each is moved onto the
// attack itself: the sample, within 20 ms before to 30 ms after it, where the
// energy of the 10 ms after most exceeds that of the 10 ms before, on the
// quarter-rate signal. Only the last 0.74 s of that signal is kept (onsets
// are refined as their music comes in), so the memory a piece takes grows
// only with its beats and onsets (a few tens of bytes a second), not with
// its samples. The tracker also notes where the music sounds at all (above
// -50 dBFS). Times are seconds from the first frame fed.
//
// One thread at a time per tracker. openBeatTracker fails (-1 and one line
// in `error`) only when aubio cannot set up its analysis; feeding throws
// std::bad_alloc only when the lists of beats and onsets cannot grow.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct BeatTracker;  // opaque

struct TrackedBeats {
    std::vector<double> beats;  // aubio's beat times, ascending; it may skip some
    double bpm;                 // aubio's own tempo at the end of the music; 0 when it found none
    double soundFrom;           // the first and last moment the music is above -50 dBFS;
    double soundTo;             // both 0 for silence
};

int openBeatTracker(BeatTracker** out, char* error, size_t errorSize);
// Runs the analyses over `frames` more stereo frames.
void feedBeatTracker(BeatTracker* tracker, const int16_t* stereo, int64_t frames);
// What was found in everything fed so far; the onsets still waiting for
// music after them are placed with what there is.
void readTrackedBeats(BeatTracker* tracker, TrackedBeats* out);
// Appends to `out`, ascending, the onsets found from `from` to `to` seconds.
void findOnsets(const BeatTracker* tracker, double from, double to, std::vector<double>* out);
// Safe with null.
void closeBeatTracker(BeatTracker* tracker);
