// Shared playback state and the window's client rectangle.
//
// One global instance each, read and written on the main thread only, by the
// main loop, the window procedure, the renderer and the editor.
#pragma once
#include "platform/window.h"

struct PlaybackClock {
    double currentTime;  // time of the frame being made, seconds
    double musicLength;  // length of the music, set once at start-up
    float playing;       // 1.0 while the music runs, 0.0 while paused (the last toggle)
    bool loopMode;       // restart at the end instead of quitting
    bool editorMode;     // the program runs as the editor
};

extern PlaybackClock playbackClock;
extern ClientRect clientRect;  // stored at every resize

// True when a frame at `currentTime` lies within the last 0.2 s of the music:
// the margin is the 32-bit float 0.2, subtracted from the length in 64-bit.
// The main loop's end rule, and the capture's last frame.
bool reachedEndOfMusic(double currentTime, double musicLength);
