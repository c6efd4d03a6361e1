/*
 * Applies the mix's send effects and sets the final level. Each effect call builds fresh delay
 * lines, reads the whole send buffer and adds its wet output into left and right, so no state
 * carries over between calls. normalisePeak is a separate pass over the finished pair.
 */
#include "effects.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "arrangement.h"

namespace {

// Damped feedback comb and Schroeder all-pass, the classic reverb pair.
struct Comb {
    std::vector<double> line;
    long at = 0;
    double store = 0.0;
    explicit Comb(long length) : line(length, 0.0) {}
    // The same slot `at` is read and then written, so each output is the input from line.size()
    // samples earlier. store low-passes the fed-back signal, keeping 35 % of its old value at damp
    // 0.35, so high frequencies die away faster than low ones.
    double process(double in, double feedback, double damp)
    {
        double out = line[at];
        store = out * (1.0 - damp) + store * damp;
        line[at] = in + store * feedback;
        if (++at == (long)line.size()) at = 0;
        return out;
    }
};

struct AllPass {
    std::vector<double> line;
    long at = 0;
    explicit AllPass(long length) : line(length, 0.0) {}
    double process(double in)
    {
        double delayed = line[at];
        double out = delayed - in;
        line[at] = in + delayed * 0.5;
        if (++at == (long)line.size()) at = 0;
        return out;
    }
};

}  // namespace

void applyReverb(const float* send, float* left, float* right, long frames, double wet)
{
    // Lengths in samples at 44.1 kHz, mutually prime; the right side is offset
    // by 23 samples for width.
    const long combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491};
    const long allPassLengths[] = {556, 441, 341};
    std::vector<Comb> combsLeft, combsRight;
    std::vector<AllPass> passLeft, passRight;
    for (long length : combLengths) {
        combsLeft.emplace_back(length);
        combsRight.emplace_back(length + 23);
    }
    for (long length : allPassLengths) {
        passLeft.emplace_back(length);
        passRight.emplace_back(length + 23);
    }
    // Feedback below 1 makes every comb's tail die away. Input 0.02 keeps the sum of six combs
    // small, and wet sets the level that is heard.
    const double feedback = 0.86, damp = 0.35, input = 0.02;
    for (long i = 0; i < frames; ++i) {
        double in = send[i] * input;
        double outLeft = 0.0, outRight = 0.0;
        for (std::size_t c = 0; c < combsLeft.size(); ++c) {
            outLeft += combsLeft[c].process(in, feedback, damp);
            outRight += combsRight[c].process(in, feedback, damp);
        }
        for (std::size_t a = 0; a < passLeft.size(); ++a) {
            outLeft = passLeft[a].process(outLeft);
            outRight = passRight[a].process(outRight);
        }
        left[i] += (float)(outLeft * wet);
        right[i] += (float)(outRight * wet);
    }
}

void applyEcho(const float* send, float* left, float* right, long frames, double seconds,
               double feedback, double wet)
{
    // The delay is rounded to whole samples: 0.375 s is 16537.5 samples, and adding 0.5 then
    // truncating gives 16538.
    long delay = (long)(seconds * kSampleRate + 0.5);
    std::vector<double> lineLeft(delay, 0.0), lineRight(delay, 0.0);
    long at = 0;
    double toneLeft = 0.0, toneRight = 0.0;
    for (long i = 0; i < frames; ++i) {
        double outLeft = lineLeft[at];
        double outRight = lineRight[at];
        // One-pole low-pass in the loop: each repeat is darker than the last.
        toneLeft += (outLeft - toneLeft) * 0.45;
        toneRight += (outRight - toneRight) * 0.45;
        // Only the left line takes new input, and each line is fed from the other side's filtered
        // output. Repeats therefore go left, right, left, each scaled once more by feedback.
        lineLeft[at] = send[i] + toneRight * feedback;  // ping-pong: sides swap
        lineRight[at] = toneLeft * feedback;
        if (++at == delay) at = 0;
        left[i] += (float)(outLeft * wet);
        right[i] += (float)(outRight * wet);
    }
}

int normalisePeak(float* left, float* right, long frames)
{
    float peak = 0.0f;
    for (long i = 0; i < frames; ++i) {
        peak = std::fmax(peak, std::fabs(left[i]));
        peak = std::fmax(peak, std::fabs(right[i]));
    }
    if (!(peak > 0.0f)) return -1;
    const float target = 0.84f;  // -1.5 dBFS
    // Example: a peak of 1.68 gives gain 0.5. Quiet mixes are raised just as loud ones are
    // lowered.
    float gain = target / peak;
    for (long i = 0; i < frames; ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
    return 0;
}
