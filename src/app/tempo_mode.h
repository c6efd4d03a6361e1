// `particle-demo -tempo`: the music's tempo, detected, printed as the lines
// of a tempo file, with no window and no sound.
//
// Detects the tempo of "music.mp3" in the working folder (tempo_detection.h)
// and prints to standard output the tempo file's text (tempo_file.h) of the
// proposal (detected_tempo.h): "bpm", "offset" (the first beat at or after
// 0 s) and "beats-per-bar" (4: the detection hears beats, not bars), then
// "# confidence" (the share of the heard beats that tempo and offset
// explain), so that `particle-demo -tempo > tempo.txt` makes a tempo file.
// Exit status 0; 1 with one line on standard error when the music cannot be
// read or holds no beat; 2 when "-tempo" comes with other arguments.
// Main thread; the detection runs its own second thread.
#pragma once
#include <cstdio>

#include "timeline/beat_fit.h"

// -1 when the command line does not ask for the tempo; otherwise the
// detection has run and this is the process's exit status.
int tempoMain(int argc, const char* const* argv);

// The lines tempoMain prints for a detection.
void printTempoLines(FILE* out, const TempoDetection& detection);
