// The Track Window's top row: its widgets in groups that flow left to right
// and wrap onto a second row when the window is narrow.
//
// drawTopRow (track_window.cpp) calls one function a group; a group of
// another module adds itself with one call there: placeInTopRow with the
// group's width, then its widgets. The groups here: "Follow", "Snap" and
// "Loop"; the tempo (bpm, first downbeat, beats a bar, "Tap"), each change
// saved to "tempo.txt"; the selected keyframe's time, typed in seconds or
// bars and beats; then, on a line of its own, the last message (or the
// pointer's hints).
// Main thread, inside the Track Window.
#pragma once
#include "timeline/tempo.h"

// The next `width` pixels of widgets go on the line of the last item when
// they fit within the window, else at the start of a new line.
void placeInTopRow(float width);
// Whether `width` pixels more still fit on the line of the last item.
bool fitsInTopRow(float width);
// The width of a button labelled `label` in the current style.
float buttonWidth(const char* label);

void drawTrackToggles();
void drawTempoFields();
void drawKeyframeTimeField();
// The status line below the controls: the last message (or the pointer's
// hints) at the left; the last `rightWidth` pixels are the caller's, and the
// cursor is left at their start.
void drawTrackStatusLine(float rightWidth);

// The one way the Track Window takes a tempo (the fields, "Tap", "Use"):
// checked as the tempo file's reader checks it (checkTempo; with
// `moveOffset`, after a change of bpm or beats a bar, the first downbeat
// moves by whole bars into range), saved to "tempo.txt", and in effect only
// once saved, so the grid shown is the one the next start reads. A refusal or
// a failed save is said in the top row (the latter also on standard error),
// a moved downbeat too. True when taken.
bool takeTrackTempo(const Tempo& asked, bool moveOffset);

// Reads "tempo.txt" once (the Track Window's first frame); a bad file is said
// on standard error with its line and reason, and leaves no tempo.
void loadTrackTempo();
