// The music layer: one music stream decoded from an mp3 file as it plays, on
// the audio output, with the operations of a small audio library (initialise
// the output, create a stream from a file, play, pause and start the output,
// length and position in bytes, bytes and seconds both ways, set position).
//
// "Bytes" are byte offsets in the decoded PCM stream (16-bit stereo at
// 44100 Hz, 4 bytes a frame), so bytes and seconds convert exactly. The
// position is the frame being heard: what the output has taken, less what
// still waits in its buffer, advancing smoothly between the output's requests
// (see audio_clock.h), never backwards while playing, still while paused.
// After a set-position the next read returns the new place; a negative place
// means 0, one past the end means the end. Pausing keeps the place heard, and
// playback resumes from exactly there.
//
// One stream at a time: creating another replaces it, and the old handle no
// longer answers. Calls with no valid stream return -1 (-1.0 for seconds).
// Main thread; the output's thread decodes one period at a time (tens of
// microseconds) under a lock the main thread holds for a few arithmetic
// steps at a time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/audio_output.h"

typedef uint32_t AudioStream;  // 0: no stream

// Opens the output (see audio_output.h for the kinds and the result: 0, or 1
// with a one-line notice in `error` when it fell back to the silent output,
// or -1). The output runs from here on; a second call replaces the output.
int audioInit(AudioOutputKind kind, char* error, size_t errorSize);
// Reads and scans the file (see audio_decoder.h); its periods are decoded as
// the output asks for them. 0 and a one-line message in `error` when the
// file is missing or not a playable mp3. The stream starts stopped at
// position 0.
AudioStream audioStreamCreateFile(const char* path, char* error, size_t errorSize);
// Plays the stream from the position set; `restart` also restarts the
// clock's phase, as after a pause.
int audioChannelPlay(AudioStream stream, bool restart);
int64_t audioChannelGetLength(AudioStream stream);
int64_t audioChannelGetPosition(AudioStream stream);
double audioChannelBytes2Seconds(AudioStream stream, int64_t bytes);
// Rounds to the nearest whole frame.
int64_t audioChannelSeconds2Bytes(AudioStream stream, double seconds);
int audioChannelSetPosition(AudioStream stream, int64_t bytes);
// Resume and halt the output; the position stands still while halted.
int audioStart();
int audioPause();
// Closes the output and drops the stream (tests and measurements).
void audioFree();

// The naive position: bytes handed to the output so far, which moves a whole
// period at a time and runs ahead of what is heard (measurements).
int64_t audioChannelGetDelivered(AudioStream stream);
