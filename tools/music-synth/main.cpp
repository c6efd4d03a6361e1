// music-synth: renders the demonstration's piece to a WAV file.
//
//   music-synth OUTPUT.wav
//
// Plays the score into dry, reverb and echo buses, runs the send effects,
// fades the ends, and normalises the peak to -1.5 dBFS so that the encoded
// file keeps headroom against clipping. Deterministic: the same build writes
// the same bytes. Exit status 0, or 1 with a message on standard error.
#include <cmath>
#include <cstdio>
#include <vector>

#include "arrangement.h"
#include "effects.h"
#include "score.h"
#include "wav_file.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: music-synth OUTPUT.wav\n");
        return 1;
    }
    const long frames = kMusicSamples;
    std::vector<float> left(frames), right(frames), reverb(frames), echo(frames), duck(frames);
    buildSidechain(duck.data(), frames);
    Bus bus{left.data(), right.data(), reverb.data(), echo.data(), duck.data(), frames};
    playScore(bus);
    applyEcho(echo.data(), left.data(), right.data(), frames, 3.0 * kBeatSeconds / 4.0, 0.45, 0.5);
    applyReverb(reverb.data(), left.data(), right.data(), frames, 1.0);

    // DC blocker (a 20 Hz high-pass): the saturated kick leaves a small offset.
    const double pole = 1.0 - 2.0 * 3.14159265358979 * 20.0 / kSampleRate;
    double lastInLeft = 0.0, lastOutLeft = 0.0, lastInRight = 0.0, lastOutRight = 0.0;
    for (long i = 0; i < frames; ++i) {
        lastOutLeft = left[i] - lastInLeft + pole * lastOutLeft;
        lastInLeft = left[i];
        left[i] = (float)lastOutLeft;
        lastOutRight = right[i] - lastInRight + pole * lastOutRight;
        lastInRight = right[i];
        right[i] = (float)lastOutRight;
    }

    // Short fade in against a click, and a fade over the last second and a half.
    const long fadeIn = kSampleRate / 100, fadeOut = kSampleRate * 3 / 2;
    for (long i = 0; i < fadeIn; ++i) {
        left[i] *= (float)i / fadeIn;
        right[i] *= (float)i / fadeIn;
    }
    for (long i = 0; i < fadeOut; ++i) {
        float gain = (float)i / fadeOut;
        left[frames - 1 - i] *= gain;
        right[frames - 1 - i] *= gain;
    }

    if (normalisePeak(left.data(), right.data(), frames) != 0) {
        std::fprintf(stderr, "music-synth: the piece came out silent\n");
        return 1;
    }
    return writeWav(argv[1], left.data(), right.data(), frames, kSampleRate) == 0 ? 0 : 1;
}
