// Any music file into the mp3 the player reads, by the same road the build
// takes for the demo's music: the system's `ffmpeg` decodes whatever it
// reads into a 16-bit 44.1 kHz stereo WAV, and `lame` encodes that with the
// build's own options.
//
// convertMusicToMp3 runs the two programs one after the other with explicit
// argument lists (never a shell line; "file:" keeps ffmpeg from reading a
// name as anything but a file), each with no standard input and its
// messages kept in an unlinked file, read back only when it fails. The WAV
// is made at `wavPath` and removed afterwards, whatever happened; the mp3 is
// written at `mp3Path`. 0, or -1 with one line in `error` naming the step
// and the program's last word. Blocking; any thread, one call at a time.
#pragma once
#include <cstddef>

// `lameOptions`: the encoder's options, separated by spaces.
int convertMusicToMp3(const char* source, const char* wavPath, const char* mp3Path, const char* lameOptions,
                      char* error, size_t errorSize);
