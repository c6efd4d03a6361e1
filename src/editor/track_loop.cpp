#include "editor/track_loop.h"

#include <algorithm>

#include "playback/music.h"
#include "playback/playback_clock.h"
#include "editor/track_snap.h"

namespace {

// A new loop spans a bar, or four seconds without a tempo.
double newLoopLength() { return hasTempo(track.tempo) ? barSeconds(track.tempo) : 4.0; }

}  // namespace

bool loopWraps(const TrackLoop& loop, double shown, double heard) {
    return loop.on && loop.set && loop.end > loop.start && shown <= loop.end && heard >= loop.end && heard > shown;
}

TrackLoop loopWithStart(TrackLoop loop, double start, double length) {
    if (!loop.set || loop.end <= start) loop.end = start + length;
    loop.start = start;
    loop.set = true;
    return loop;
}

TrackLoop loopWithEnd(TrackLoop loop, double end, double length) {
    if (!loop.set || loop.start >= end) loop.start = std::max(0.0, end - length);
    loop.end = end;
    loop.set = loop.end > loop.start;
    return loop;
}

void setLoopStartAtPlayhead(bool freeHand) {
    track.loop = loopWithStart(track.loop, snapTrackTime(playbackClock.currentTime, freeHand), newLoopLength());
}

void setLoopEndAtPlayhead(bool freeHand) {
    track.loop = loopWithEnd(track.loop, snapTrackTime(playbackClock.currentTime, freeHand), newLoopLength());
}

void toggleLoop() {
    track.loop.on = !track.loop.on;
    if (track.loop.on && !track.loop.set) sayInTrack("set the loop with [ and ] at the playhead");
}

double editorLoopAt(double shown, double heard) {
    if (!playbackClock.editorMode || playbackClock.playing == 0.0f || !loopWraps(track.loop, shown, heard))
        return heard;
    seekMusic(track.loop.start);
    return track.loop.start;
}
