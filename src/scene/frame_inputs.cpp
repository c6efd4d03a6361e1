/*
 * Captures and compares what a frame depends on: readFrameInputs fills the record from the clock,
 * the keyframe interpolation, the piece's tempo, the client rectangle and the resource generation,
 * and sameFrameInputs compares it field by field, the floating fields by their bytes so equality
 * is exact.
 */
#include "scene/frame_inputs.h"

#include <cstring>

#include "playback/playback_clock.h"
#include "gpu/resource_generation.h"
#include "scene/piece_timing.h"
#include "timeline/interpolate.h"

void readFrameInputs(float t, FrameInputs* inputs) {
    inputs->t = t;
    inputs->clock = playbackClock.currentTime;
    interpolateValues(t, inputs->values);
    inputs->bpm = pieceTiming.tempo.bpm;
    inputs->offset = pieceTiming.tempo.offset;
    inputs->beatsPerBar = pieceTiming.tempo.beatsPerBar;
    inputs->width = clientRect.right - clientRect.left;
    inputs->height = clientRect.bottom - clientRect.top;
    inputs->editor = playbackClock.editorMode;
    inputs->resources = gpuResourceGeneration();
}

// Bits, not values: a NaN read from a script still matches itself, so a paused
// frame with one is reused like any other.
static bool sameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

bool sameFrameInputs(const FrameInputs& a, const FrameInputs& b) {
    // Each field is compared on its own, never the whole record, so padding bytes between fields
    // play no part.
    return sameBits(&a.t, &b.t, sizeof a.t) && sameBits(&a.clock, &b.clock, sizeof a.clock) &&
           sameBits(a.values, b.values, sizeof a.values) && sameBits(&a.bpm, &b.bpm, sizeof a.bpm) &&
           sameBits(&a.offset, &b.offset, sizeof a.offset) && a.beatsPerBar == b.beatsPerBar && a.width == b.width && a.height == b.height &&
           a.editor == b.editor && a.resources == b.resources;
}
