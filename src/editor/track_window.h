// "Track Window": the piece at a glance, drawn after the four specified
// windows of the editor frame.
//
// From top to bottom: the Undo and Redo buttons and the "Follow" toggle; a
// ruler in seconds (click or drag: the music jumps there); the keyframe
// markers (click: select the keyframe; drag: move its time within its
// neighbours, with a shadow marker where the pointer asks for it); the music's waveform with the 18 interpolated values as
// curves over it (double click: a keyframe there with the curves' values, or
// the one within 0.01 s selected; wheel: zoom around the pointer; middle
// drag: scroll); a scroll bar; the legend, which shows or hides each curve.
// The selected keyframe's values are dots on the curves; hovering a curve
// names it. Every action goes through the keyframe track's and the music's
// own operations, and each drag is one interface item, active from press to
// release.
//
// The first call reads the value names ("value-names.txt") and starts the
// waveform's decoding on its own thread (music_envelope.h); the window shows
// the track without it until it is ready. Main thread, inside an interface
// frame.
#pragma once

void drawTrackWindow();
// True once the waveform's worker has ended (the piece read, or no music).
bool trackWaveformFinished();
