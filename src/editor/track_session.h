// The Track Window's session, kept per piece with the window places in
// "imgui.ini" (in the piece's folder), so that a restart of the editor there
// finds it as it was: the loop, the zoom and scroll, "Snap", "Snap to" and
// "Follow".
// (The preview's quality is kept beside it, quality_control.h.)
//
// The entry, written whenever the interface writes its settings and at the
// end of every editor run:
//   [Track][Session]
//   View=<start seconds> <seconds a pixel>     (0: the whole piece)
//   Loop=<start> <end> <0|1: on>               (only once a loop was placed)
//   Snap=<0|1>
//   SnapTo=<grid|beats>
//   Follow=<0|1>
// A line that does not read (a number missing, not finite, a loop whose end
// is not after its start) leaves that part as it is. A kept loop that is on
// is where playback starts (resumeTrackSession), so that the view kept
// around it stays in view while Follow pages to the playhead; otherwise
// playback starts at 0 s and Follow brings the view there, at the kept zoom.
//
// registerTrackSession adds the entry's reader and writer to the interface's
// settings, once, after the context is made and before its first frame.
// The line reader is pure. Main thread.
#pragma once
#include <string>

#include "editor/track_state.h"

struct TrackSession {
    TrackView view{0, 0};
    TrackLoop loop;
    bool snap = true;
    bool snapToBeats = false;
    bool follow = true;
};

// Takes one line of the entry into `session`; false (nothing changed) when it does not read.
bool readTrackSessionLine(const char* line, TrackSession* session);
std::string trackSessionText(const TrackSession& session);

TrackSession currentTrackSession();
void registerTrackSession();
// The Track Window's first frame, once the settings are read: playback to
// the kept loop's start when that loop is on.
void resumeTrackSession();
