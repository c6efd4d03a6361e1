#include "app/music.h"

#include "app/playback_clock.h"

// Being written: the music layer underneath.
void startMusic(const char*) {}
double musicTime() { return 0.0; }
double musicLengthSeconds() { return 0.0; }
void seekMusic(double) {}
void togglePlayback() { playbackClock.playing = playbackClock.playing == 0.0f ? 1.0f : 0.0f; }
