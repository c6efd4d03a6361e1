// What one demonstration frame is a function of, as a plain record.
//
// Two frames with equal inputs draw the same pixels, so a frame whose inputs
// match the last one drawn can be shown again instead of drawn. The record
// holds the time both ways the renderer reads it, the 18 values interpolated
// at that time, the tempo the shaders beat on (the editor's can change), the client size (player frames fill it; editor frames copy
// 1200 x 675 of it, undefined where the window is smaller), the mode, and the
// generation of the loaded shaders and textures. Equality is bit for bit.
// Main thread (it reads the clock, the window size and the keyframe list).
#pragma once
#include <cstdint>

struct FrameInputs {
    float t;           // the time renderFrame receives
    double clock;      // playbackClock.currentTime, which the credits read
    float values[18];  // interpolateValues at t
    double bpm, offset;  // pieceTiming.tempo
    int beatsPerBar;
    int width, height; // the client area
    bool editor;
    uint64_t resources;  // gpuResourceGeneration()
};

// The inputs of a frame drawn now at `t`.
void readFrameInputs(float t, FrameInputs* inputs);
bool sameFrameInputs(const FrameInputs& a, const FrameInputs& b);
