// Edits of the Track Window's selection: what its markers, its time field and
// its keys (Delete, the arrows, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V) do.
//
// Every edit first brings the selection in step with the list
// (followTrackSelection) and applies the controllers' parked values, then
// changes the list in one go, so the keyframe history files it as one step.
// currentKeyframe stays the last clicked (or the first pasted). Refusals are
// said in the Track Window's top row (sayInTrack) and change nothing.
// Main thread.
#pragma once

// Once a frame and before each edit: the selection follows changes made
// elsewhere (see keyframe_selection.h).
void followTrackSelection();
// Moves the selection so that the keyframe being dragged, which the move has
// brought to `from`, goes towards `asked`, on a snapping division when
// `snapped`; kept 0.01 s from unselected neighbours. Returns the shift made.
double moveSelection(double from, double asked, bool snapped);
// The current keyframe (with the rest of the selection) to `seconds`, free.
void moveCurrentKeyframeTo(double seconds);
void deleteSelection();
// One grid division (wholeBar: one bar; without a tempo, the ruler's small
// and large steps) earlier (-1) or later (+1), clamped as a drag.
void nudgeSelection(int direction, bool wholeBar);
void selectAllInTrack();
void copySelection();
void cutSelection();
// At the playhead, snapped unless `freeHand`: the clipboard's keyframes, or
// the last copy when the clipboard holds what it put there (exact times).
void pasteAtPlayhead(bool freeHand);
// True while a text field (the tempo fields, a slider typed into) has the
// keyboard: the Track Window's keys then leave the keys to it.
bool textFieldHasKeyboard();
