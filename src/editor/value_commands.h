// The Track Window's edits of one value across the selected keyframes: a
// value typed for all of them, Flatten (all to one keyframe's value) and
// Ramp (on the straight line in time from the earliest selected to the
// latest). Each first brings the selection in step with the list and applies
// the controllers' parked values, then changes the list in one go, so the
// keyframe history files it as one undo step, and says in the Track Window's
// top row what it did or why it did nothing.
// Main thread.
#pragma once
#include <cstdint>

// Value `value` (0..17) of every selected keyframe to `to`, kept within 0..1.
void setSelectionValue(int value, double to);
// Value `value` of every selected keyframe to that of keyframe `keyframe`.
void flattenSelection(int value, int32_t keyframe);
void rampSelection(int value);
