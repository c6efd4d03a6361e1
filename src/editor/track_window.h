// "Track Window": the piece at a glance, drawn after the four specified
// windows of the editor frame.
//
// From top to bottom: the top row (Undo and Redo, "Follow", "Snap", "Loop",
// the tempo's fields and "Tap", the selected keyframe's typed time, the last
// message, "Fit to music" (fit_music_button.h); track_top_row.h); a ruler
// in bars and beats with a tempo, else in seconds (click or drag: the music
// jumps there; the loop's band, whose edges drag; the credits' spans,
// track_credits.h); the keyframe markers (track_markers.h: clicks select, drags move the
// selection); the music's waveform with the tempo's grid and the 18
// interpolated values as curves over it (double click: a keyframe there with
// the curves' values, or the one within 0.01 s selected; a left drag: a box
// selection; wheel: zoom around the pointer; middle drag: scroll); a scroll
// bar; the legend, which shows or hides each curve. The selected keyframe's
// values are dots on the curves; hovering a curve names it. Every keyframe's
// value has a handle on its curve (curve_handles.h); the legend holds the
// selection's value beside each name (value_fields.h), and a right click on
// an entry shows that curve alone (curve_focus.h). Placing snaps to
// the grid (track_snap.h). Every action goes through the keyframe track's and
// the music's own operations, and each drag is one interface item, active
// from press to release, so it is one undo step.
//
// Whatever the span, the zoom and the number of keyframes, the window draws a
// bounded number of vertices (track_paint.h).
//
// The first call reads the value names ("value-names.txt") and the tempo
// ("tempo.txt"), resumes the session kept in "imgui.ini" (track_session.h),
// and starts the waveform's decoding on its own thread (music_envelope.h);
// the window shows the track without it until it is ready. Every call ends
// by handing the tempo as set to the shaders (piece_timing.h). Main thread,
// inside an interface frame.
#pragma once

void drawTrackWindow();
// True once the waveform's worker has ended (the piece read, or no music).
bool trackWaveformFinished();
// Asks the window's music workers (the waveform's and the tempo's) to end
// and joins them, within milliseconds; none starts after. For shutdown.
void stopTrackWorkers();
