#include "app/periodic_autosave.h"

#include <cstdio>
#include <string>

#include "app/autosave.h"
#include "playback/playback_clock.h"
#include "timeline/keyframe_history.h"
#include "timeline/keyframe_snapshot.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

struct PeriodicAutosave {
    bool started = false;
    KeyframeSnapshot written;  // what the autosave file holds, as far as this run knows
    double lastAttempt = 0.0;
    bool attempted = false;
    std::string lastFailure;
};

PeriodicAutosave state;

}  // namespace

void autosaveAt(double now) {
    if (!state.started) {
        state.started = true;
        state.written.take(timeLine.keyframes);
        return;
    }
    if (state.written.matches(timeLine.keyframes)) return;
    if (state.attempted && now - state.lastAttempt < kAutosaveSpacing) return;
    state.attempted = true;
    state.lastAttempt = now;
    std::string why;
    if (writeAutosave(&why) == 0) {
        state.written.take(timeLine.keyframes);
        state.lastFailure.clear();
        return;
    }
    if (why != state.lastFailure) sayScriptFileFailure("autosave", "script.autosave.txt", why);
    state.lastFailure = why;
}

void autosaveWhenDue() {
    if (playbackClock.editorMode) autosaveAt(keyframeClockSeconds());
}

void resetPeriodicAutosave() { state = PeriodicAutosave(); }
