// DSP building blocks of the music synthesizer: a deterministic noise source,
// band-limited oscillators, a state-variable filter and pitch conversion.
// Header-only, no state beyond what each object holds; used by the
// instruments and effects on the generator's one thread. Everything is in
// doubles; the same build gives the same samples on every run.
#pragma once
#include <cmath>
#include <cstdint>

constexpr double kPi = 3.14159265358979323846;

// xorshift32: the synthesizer's only source of randomness, seeded per use so
// that every drum hit is reproducible on its own.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double next()  // uniform in [-1, 1)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (double)state / 2147483648.0 - 1.0;
    }
};

inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// PolyBLEP correction of one discontinuity at phase 0, dt the phase step.
inline double polyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Band-limited sawtooth (and square, as the difference of two saws).
struct Oscillator {
    double phase = 0.0;
    double saw(double dt)
    {
        double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        advance(dt);
        return v;
    }
    double square(double dt)
    {
        double v = phase < 0.5 ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        double shifted = phase + 0.5;
        if (shifted >= 1.0) shifted -= 1.0;
        v -= polyBlep(shifted, dt);
        advance(dt);
        return v;
    }
    double sine(double dt)
    {
        double v = std::sin(2.0 * kPi * phase);
        advance(dt);
        return v;
    }
    void advance(double dt)
    {
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
};

// Topology-preserving state-variable filter: stable under fast cutoff sweeps.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    double k = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double low = 0.0, band = 0.0, high = 0.0;

    void tune(double cutoffHz, double q, double sampleRate)
    {
        double nyquistGuard = sampleRate * 0.45;
        if (cutoffHz > nyquistGuard) cutoffHz = nyquistGuard;
        if (cutoffHz < 10.0) cutoffHz = 10.0;
        double g = std::tan(kPi * cutoffHz / sampleRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void process(double in)
    {
        double v3 = in - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        low = v2;
        band = v1;
        high = in - k * v1 - v2;
    }
};

// Equal-power pan: p from -1 (left) to 1 (right).
inline void panGains(double p, double& left, double& right)
{
    double angle = (p + 1.0) * 0.25 * kPi;
    left = std::cos(angle);
    right = std::sin(angle);
}
