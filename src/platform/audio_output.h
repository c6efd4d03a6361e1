// The audio output under the music layer: a sound device through SDL, or the
// silent output, a thread of our own that takes the music at the pace of the
// monotonic clock where there is no sound device.
//
// Either way the output asks a render function for periods of frames
// (16-bit stereo, 44100 Hz) and passes the monotonic time at which the
// period's first frame starts being heard: for a device, the time of the
// request plus what its buffer still holds ahead of the new data; for the
// silent output, the time its pacing intended for the period (the run's start
// plus the frames before it over the rate), however late its thread woke: it
// plays nothing, so what it "plays" keeps pace with the monotonic clock even
// when its thread is late with the data.
// SDL's "dummy" and "disk" drivers pace with whole milliseconds, so the
// automatic choice takes the silent output rather than those.
//
// Main thread opens, pauses and closes; the render function runs on SDL's
// audio thread or on the silent output's thread, never while paused.
// Failures return -1 with one line in `error`.
#pragma once
#include <cstddef>
#include <cstdint>

enum class AudioOutputKind {
    Automatic,    // a sound device if one opens (not SDL's dummy or disk), else the silent output
    Silent,       // the silent output
    SdlCallback,  // whatever device SDL opens, its dummy driver included (measurements)
    Manual,       // no thread: the caller pulls periods with renderAudioOutputManually (tests)
};

typedef void (*AudioRenderFunction)(int16_t* out, int frames, int64_t heardAtNs);

// 0 when a sound device (or the manual output) is open, 1 when the automatic
// choice fell back to the silent output (`error` then says why, in one line),
// -1 when SdlCallback finds no device. The output starts running.
int openAudioOutput(AudioOutputKind kind, AudioRenderFunction render, char* error, size_t errorSize);
// Stops the output and its thread; safe when nothing is open.
void closeAudioOutput();
// When this returns, no render call is running and none starts until resumed.
void pauseAudioOutput();
void resumeAudioOutput();
// "silent", "manual", or SDL's driver name; "" when nothing is open.
const char* audioOutputName();
// Frames per period of the open output.
int audioOutputPeriodFrames();
// True for the silent output, which keeps its pace whether or not its thread
// handed over the data in time; a device falls silent when it runs out.
bool audioOutputKeepsPace();
// The monotonic time at which the silent output's current run began (its
// first period is heard then; a pause ends a run); 0 for any other output
// (measurements).
int64_t silentOutputRunStartNs();
// Manual output: one period of `frames` frames, heard from now.
void renderAudioOutputManually(int16_t* out, int frames);
