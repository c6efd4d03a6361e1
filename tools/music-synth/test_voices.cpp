/*
 * Renders single percussion hits and pitched notes by adding samples into a bus's left and right
 * arrays, and for some voices into its reverb array. Each public function first asks voiceRange
 * for the hit's sample span on this bus and returns at once when none of it falls there. It then
 * loops over that span, takes t as the time since the hit and hands each sample to addPanned.
 * Noise and filter state is built fresh on every call, so no state carries from one hit to the
 * next.
 */
#include "test_voices.h"

#include <cmath>

#include "arrangement.h"
#include "dsp.h"

namespace {

// Seconds per sample; every voice advances t and its phases by this step.
constexpr double kVoiceDt = 1.0 / kSampleRate;

// The sample range [first, last) of a hit, clipped to the buses.
bool voiceRange(const Bus& bus, double start, double length, long& first, long& last) {
    // Rounds the start, measured from the bus's own start, to the nearest sample, so a hit exactly
    // at bus.startSeconds begins at sample 0.
    first = (long)std::floor((start - bus.startSeconds) * kSampleRate + 0.5);
    last = first + (long)(length * kSampleRate);
    // Clipped at both ends; returns false when the hit lies wholly before or after the bus, or
    // when length is zero.
    if (first < 0) first = 0;
    if (last > bus.frames) last = bus.frames;
    return first < last;
}

void addPanned(Bus& bus, long i, double value, double pan) {
    double left, right;
    panGains(pan, left, right);
    bus.left[i] += (float)(value * left);
    bus.right[i] += (float)(value * right);
}

}  // namespace

void playSineKick(Bus& bus, double start, double level) {
    long first, last;
    if (!voiceRange(bus, start, 0.5, first, last)) return;
    for (long i = first; i < last; ++i) {
        const double t = (i - first) * kVoiceDt;
        addPanned(bus, i, std::sin(2.0 * kPi * 60.0 * t) * std::exp(-t * 8.0) * level, 0.0);
    }
}

void playBoomKick(Bus& bus, double start, double level) {
    long first, last;
    if (!voiceRange(bus, start, 0.9, first, last)) return;
    double phase = 0.0;
    for (long i = first; i < last; ++i) {
        const double t = (i - first) * kVoiceDt;
        // The pitch glides from 120 Hz toward 48 Hz with a 20 ms time constant (about 74 Hz at t =
        // 0.02 s). Because the pitch keeps changing, phase is summed in cycles sample by sample
        // instead of being frequency times t.
        phase += (48.0 + 72.0 * std::exp(-t / 0.02)) * kVoiceDt;
        // A 3 ms linear ramp keeps the start from clicking.
        const double rise = t < 0.003 ? t / 0.003 : 1.0;
        const double v = std::sin(2.0 * kPi * phase) * rise * std::exp(-t * 3.2) * level;
        addPanned(bus, i, v, 0.0);
    }
}

void playWoodblock(Bus& bus, double start, double level) {
    long first, last;
    if (!voiceRange(bus, start, 0.06, first, last)) return;
    for (long i = first; i < last; ++i) {
        const double t = (i - first) * kVoiceDt;
        const double v = (std::sin(2.0 * kPi * 1180.0 * t) * std::exp(-t * 110.0) +
                          0.6 * std::sin(2.0 * kPi * 2710.0 * t) * std::exp(-t * 160.0)) *
                         level;
        addPanned(bus, i, v, 0.25);
    }
}

void playShaker(Bus& bus, double start, double level, uint32_t seed) {
    long first, last;
    if (!voiceRange(bus, start, 0.12, first, last)) return;
    Noise noise(seed);
    Svf band;
    band.tune(6200.0, 1.1, kSampleRate);
    for (long i = first; i < last; ++i) {
        const double t = (i - first) * kVoiceDt;
        band.process(noise.next());
        // Rises linearly to 1 at 12 ms, then decays from that same 1, so the envelope has no jump.
        const double envelope = t < 0.012 ? t / 0.012 : std::exp(-(t - 0.012) * 40.0);
        addPanned(bus, i, band.band * envelope * level, -0.35);
    }
}

void playSnare(Bus& bus, double start, double level, uint32_t seed) {
    long first, last;
    if (!voiceRange(bus, start, 0.3, first, last)) return;
    Noise noise(seed);
    Svf high;
    high.tune(1500.0, 0.8, kSampleRate);
    for (long i = first; i < last; ++i) {
        const double t = (i - first) * kVoiceDt;
        high.process(noise.next());
        const double tone = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t * 28.0);
        const double v = (0.7 * tone + high.high * std::exp(-t * 18.0)) * level;
        addPanned(bus, i, v, 0.1);
        // A fifth of the snare also goes to the reverb send.
        bus.reverb[i] += (float)(v * 0.2);
    }
}

void playFmPluck(Bus& bus, double start, int note, double level, double pan) {
    long first, last;
    if (!voiceRange(bus, start, 0.6, first, last)) return;
    const double hz = midiToHz(note);
    double carrier = 0.0, modulator = 0.0;
    for (long i = first; i < last; ++i) {
        const double t = (i - first) * kVoiceDt;
        // The modulator runs at twice the carrier's pitch, and both phases are kept in cycles.
        modulator += 2.0 * hz * kVoiceDt;
        // The modulation index falls from 3 at rate 12, to about 0.9 at t = 0.1 s. This dulls the
        // tone while the slower level decay lets the note ring on.
        const double index = 3.0 * std::exp(-t * 12.0);
        carrier += hz * kVoiceDt;
        const double v =
            std::sin(2.0 * kPi * carrier + index * std::sin(2.0 * kPi * modulator)) * std::exp(-t * 6.0) * level;
        addPanned(bus, i, v, pan);
        bus.reverb[i] += (float)(v * 0.3);
    }
}

void playBowed(Bus& bus, double start, double length, int note, double level, double pan) {
    const double release = 0.08;
    long first, last;
    // The span includes the release, so the fade-out tail is rendered too.
    if (!voiceRange(bus, start, length + release, first, last)) return;
    const double hz = midiToHz(note);
    Oscillator saw;
    Svf low;
    low.tune(2400.0, 0.7, kSampleRate);
    for (long i = first; i < last; ++i) {
        const double t = (i - first) * kVoiceDt;
        // Vibrato of plus or minus 0.3% of the pitch at 5 Hz.
        const double vibrato = 1.0 + 0.003 * std::sin(2.0 * kPi * 5.0 * t);
        low.process(saw.saw(hz * vibrato * kVoiceDt));
        double envelope = t < 0.07 ? t / 0.07 : 1.0;
        // After the held length, a linear fade reaches zero at length + release. With length 0.5,
        // the factor is 0.5 at t = 0.54.
        if (t > length) envelope *= 1.0 - (t - length) / release;
        const double v = low.low * envelope * level;
        addPanned(bus, i, v, pan);
        bus.reverb[i] += (float)(v * 0.3);
    }
}
