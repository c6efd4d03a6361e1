// Send effects of the mix: a stereo reverb and a ping-pong echo, each reading
// a mono send bus and adding its wet signal into the dry stereo pair.
#pragma once

void applyReverb(const float* send, float* left, float* right, long frames, double wet);
// Echo time in seconds; each repeat alternates side and loses `feedback`.
void applyEcho(const float* send, float* left, float* right, long frames, double seconds,
               double feedback, double wet);

// Scales both channels so that the loudest sample is at -1.5 dBFS, leaving the
// encoded file headroom against clipping. -1 (nothing changed) for silence.
int normalisePeak(float* left, float* right, long frames);
