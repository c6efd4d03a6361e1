// interpolateValues: the 18 values of the track at a moment of the music.
//
// Blends up to four keyframes around t with raised-cosine windows over the
// position within the segment, in exact 32-bit float steps (the build forbids
// fused or widened float arithmetic). An empty list yields 0.5 in every value,
// the value a keyframe gets when it has nothing better.
// Main thread; reads timeLine.keyframes.
#pragma once

void interpolateValues(float t, float out[18]);
// The same values, for times sampled in rising order: the search for t's
// segment starts at `*segment` (0 the first time) and leaves it there for the
// next, later t, so a sweep over the track costs the list once, not once per
// sample. The results are bit for bit interpolateValues's.
void interpolateValuesFrom(float t, int* segment, float out[18]);

// The window function of the blend, exposed for tests.
float blendWindow(float x);
