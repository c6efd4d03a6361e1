// Writes 16-bit stereo PCM as a RIFF WAVE file. Returns 0, or -1 with a message
// on standard error when the file cannot be written whole.
#pragma once

int writeWav(const char* path, const float* left, const float* right, long frames, int sampleRate);

// The same written a stretch at a time: the header for `frames` frames, then
// appendWav as many times as it takes to give them all, then closeWav (which
// fails when fewer came). Each returns 0, or -1 with a message on standard
// error; closeWav closes the file in every case.
struct WavWriter;
WavWriter* openWav(const char* path, long frames, int sampleRate);
int appendWav(WavWriter* wav, const float* left, const float* right, long frames);
int closeWav(WavWriter* wav);
