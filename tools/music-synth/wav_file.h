// Writes 16-bit stereo PCM as a RIFF WAVE file. Returns 0, or -1 with a message
// on standard error when the file cannot be written whole.
#pragma once

int writeWav(const char* path, const float* left, const float* right, long frames, int sampleRate);
