// "Fit to music", on the Track Window's status line before the frame
// readout (the top row is full on common widths): the last keyframe moves
// to the music's end (fit_to_music.h). When keyframes lie beyond the
// end, a small window asks first, with their count ("Remove 12 and fit" or
// "Cancel"); nothing is removed without that click. The fit is one edit of
// the list in one frame, so one undo step (Ctrl+Z brings the keyframes back).
// What it did, or why it could not, is said on the top row's status line.
// Main thread, inside the Track Window.
#pragma once

// The button at the cursor, and the question when it is open.
void drawFitToMusic();
// Its width with the spacing after it.
float fitToMusicWidth();
