/*
 * Defines the single clock (time 0, playing 1), the client rectangle and the end-of-music test.
 */
#include "playback/playback_clock.h"

PlaybackClock playbackClock = {0.0, 0.0, 1.0f, false, false};
ClientRect clientRect = {0, 0, 0, 0};

bool reachedEndOfMusic(double currentTime, double musicLength) {
    const double margin = (double)0.2f;
    const double end = musicLength - margin;
    return currentTime >= end;
}
