#include "editor/track_state.h"

#include <cstdio>

#include "timeline/keyframe_history.h"

TrackState track;

namespace {
// Long enough to be read, short enough not to linger over later work.
const double kMessageSeconds = 6.0;
}

void sayInTrack(const std::string& message, bool alsoLog) {
    track.message = message;
    track.messageUntil = keyframeClockSeconds() + kMessageSeconds;
    if (!alsoLog) return;
    fprintf(stderr, "track: %s\n", message.c_str());
    fflush(stderr);
}
