// Keyframe times as the script file keeps them: two decimals.
//
// A save writes a time as "%.2f" of the 32-bit float and a load reads the
// text back into a float; savedTime gives that result without the text, so
// a snap can land on the time a save will keep, and the editor shows after a
// load what it showed before. A time within savedTimeSlack of a grid
// division (half a hundredth, and the float's own rounding there) reads as
// on it. Pure, any thread.
#pragma once

// The time a keyframe placed at `seconds` holds once saved and read back.
float savedTime(double seconds);
// How far a time may lie from a division and still read as on it.
double savedTimeSlack(double seconds);
