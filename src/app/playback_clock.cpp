#include "app/playback_clock.h"

PlaybackClock playbackClock = {0.0, 0.0, 1.0f, false, false};
ClientRect clientRect = {0, 0, 0, 0};
