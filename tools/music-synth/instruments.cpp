/*
 * Renders instruments one note at a time by adding into a Bus: dry left and right, a reverb send
 * and an echo send, all indexed by frame from bus.startSeconds. bus.duck is a per-frame gain that
 * the bass, pad and pluck read. Every note first maps its span through noteRange and writes
 * nothing when the span misses the bus. Each call builds its own oscillators, filters and noise
 * from its arguments and seed, so equal arguments give equal samples.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "arrangement.h"
#include "dsp.h"

namespace {

constexpr double kDt = 1.0 / kSampleRate;

// The sample range [first, last) of a note, clipped to the buses.
bool noteRange(const Bus& bus, double start, double length, long& first, long& last)
{
    // The start rounds to the nearest sample while the length truncates. With the bus starting at
    // 0, a note at 1.0 s lasting 0.5 s gives first 44100 and last 66150.
    first = (long)std::floor((start - bus.startSeconds) * kSampleRate + 0.5);
    last = first + (long)(length * kSampleRate);
    if (first < 0) first = 0;
    if (last > bus.frames) last = bus.frames;
    return first < last;
}

// The 0.7071 gains that centred instruments pass equal panGains(0) on both sides.
void addStereo(Bus& bus, long i, double value, double gainLeft, double gainRight)
{
    bus.left[i] += (float)(value * gainLeft);
    bus.right[i] += (float)(value * gainRight);
}

}  // namespace

// Sine with a falling pitch and a click of noise at the front.
void playKick(Bus& bus, double start, double level)
{
    long first, last;
    if (!noteRange(bus, start, 0.5, first, last)) return;
    Noise noise(0x4B1Cu);
    double phase = 0.0;
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        // Pitch falls from 164 Hz toward a 44 Hz floor with a time constant of about 36 ms. Phase
        // is accumulated so the sweep has no jumps.
        double hz = 44.0 + 120.0 * std::exp(-t * 28.0);
        phase += hz * kDt;
        double body = std::sin(2.0 * kPi * phase) * std::exp(-t * 5.5);
        // A 4 ms noise burst ramps linearly to zero. The seed is fixed, so every kick is
        // identical.
        double click = t < 0.004 ? noise.next() * (1.0 - t / 0.004) * 0.35 : 0.0;
        // Because tanh stays below 1, the kick's output never exceeds level.
        double v = std::tanh((body + click) * 1.6) * level;
        addStereo(bus, i, v, 0.7071, 0.7071);
    }
}

// Band-passed noise with a short tonal body, slightly into the reverb.
void playClap(Bus& bus, double start, double level, uint32_t seed)
{
    long first, last;
    if (!noteRange(bus, start, 0.4, first, last)) return;
    Noise noise(seed);
    Svf band;
    band.tune(1700.0, 1.2, kSampleRate);
    Oscillator tone;
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        band.process(noise.next());
        // Three quick re-triggers make the hand-clap smear.
        double retrigger = std::fmod(t, 0.011);
        double envelope = t < 0.033 ? std::exp(-retrigger * 160.0) : std::exp(-(t - 0.033) * 16.0);
        double body = tone.sine(190.0 * kDt) * std::exp(-t * 30.0) * 0.5;
        double v = (band.band * 1.8 * envelope + body) * level;
        addStereo(bus, i, v, 0.7071, 0.7071);
        bus.reverb[i] += (float)(v * 0.25);
    }
}

void playHat(Bus& bus, double start, double level, bool open, double pan, uint32_t seed)
{
    long first, last;
    // Open hats decay at 9 per second over 0.45 s and closed hats at 55 per second over 0.12 s;
    // only open hats feed the reverb.
    double decay = open ? 9.0 : 55.0;
    if (!noteRange(bus, start, open ? 0.45 : 0.12, first, last)) return;
    Noise noise(seed);
    Svf high;
    high.tune(7500.0, 0.9, kSampleRate);
    double gl, gr;
    panGains(pan, gl, gr);
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        high.process(noise.next());
        double v = high.high * std::exp(-t * decay) * level;
        addStereo(bus, i, v, gl, gr);
        if (open) bus.reverb[i] += (float)(v * 0.15);
    }
}

// A long wash of filtered noise, mostly into the reverb.
void playCrash(Bus& bus, double start, double level, uint32_t seed)
{
    long first, last;
    if (!noteRange(bus, start, 3.0, first, last)) return;
    // The right side's seed is the left seed times a fixed constant, wrapping in 32 bits, so the
    // two sides hiss differently but reproducibly.
    Noise noiseLeft(seed), noiseRight(seed * 2654435761u);
    Svf highLeft, highRight;
    highLeft.tune(5000.0, 0.7, kSampleRate);
    highRight.tune(5000.0, 0.7, kSampleRate);
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        double envelope = std::exp(-t * 1.6) * level;
        highLeft.process(noiseLeft.next());
        highRight.process(noiseRight.next());
        bus.left[i] += (float)(highLeft.high * envelope);
        bus.right[i] += (float)(highRight.high * envelope);
        bus.reverb[i] += (float)((highLeft.high + highRight.high) * envelope * 0.2);
    }
}

// The drop's sub-bass thump.
void playBoom(Bus& bus, double start, double level)
{
    long first, last;
    if (!noteRange(bus, start, 2.5, first, last)) return;
    double phase = 0.0;
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        phase += (32.0 + 40.0 * std::exp(-t * 3.0)) * kDt;
        double v = std::sin(2.0 * kPi * phase) * std::exp(-t * 1.8) * level;
        addStereo(bus, i, v, 0.7071, 0.7071);
        bus.reverb[i] += (float)(v * 0.1);
    }
}

// Noise through a band-pass that sweeps up, swelling until it stops dead.
void playRiser(Bus& bus, double start, double length, double level, uint32_t seed)
{
    long first, last;
    if (!noteRange(bus, start, length, first, last)) return;
    Noise noiseLeft(seed), noiseRight(seed ^ 0xA5A5A5A5u);
    Svf left, right;
    for (long i = first; i < last; ++i) {
        double x = (i - first) * kDt / length;
        // The filter is retuned only every 32 samples, which keeps the tan in tune() out of most
        // samples. The centre climbs from 250 Hz at x 0 to 8000 Hz at x 1, with the right side 3 %
        // higher.
        if (((i - first) & 31) == 0) {
            double hz = 250.0 * std::pow(32.0, x);
            left.tune(hz, 2.5, kSampleRate);
            right.tune(hz * 1.03, 2.5, kSampleRate);
        }
        left.process(noiseLeft.next());
        right.process(noiseRight.next());
        // The square law means that at half length the swell has reached only a quarter of level.
        double envelope = x * x * level;
        bus.left[i] += (float)(left.band * envelope);
        bus.right[i] += (float)(right.band * envelope);
        bus.reverb[i] += (float)((left.band + right.band) * envelope * 0.3);
    }
}

// Saw plus a sine one octave down, through a plucked low-pass; ducked by the kick.
void playBass(Bus& bus, double start, double length, int note, double level, double brightness)
{
    long first, last;
    // The extra 20 ms holds the linear release, which reaches zero exactly at the span's end.
    if (!noteRange(bus, start, length + 0.02, first, last)) return;
    double hz = midiToHz(note);
    Oscillator saw, sub;
    Svf low;
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        if (((i - first) & 15) == 0) {
            // Cutoff falls from 120 + 2400 × brightness Hz toward 120 Hz; with brightness 0.5 it
            // starts at 1320 Hz.
            double cutoff = 120.0 + brightness * 2400.0 * std::exp(-t * 14.0);
            low.tune(cutoff, 1.4, kSampleRate);
        }
        double raw = saw.saw(hz * kDt) * 0.6 + sub.sine(hz * 0.5 * kDt) * 0.7;
        low.process(raw);
        double attack = t < 0.004 ? t / 0.004 : 1.0;
        double release = t > length ? 1.0 - (t - length) / 0.02 : 1.0;
        double v = low.low * attack * release * level * bus.duck[i];
        addStereo(bus, i, v, 0.7071, 0.7071);
    }
}

// Three detuned saws per chord note, spread across the stereo field, slow
// attack and release, one low-pass per side.
void playPad(Bus& bus, double start, double length, const int* notes, int noteCount, double level,
             double cutoffHz)
{
    const double release = 1.2;
    long first, last;
    if (!noteRange(bus, start, length + release, first, last)) return;
    enum { kMaxVoices = 12 };
    Oscillator voices[kMaxVoices];
    double steps[kMaxVoices], pans[kMaxVoices];
    int voiceCount = 0;
    // Each note takes three voices, detuned by -0.11, 0 and +0.13 semitones and panned -0.7, 0 and
    // 0.7. Only the first four notes fit in the twelve voices; any further notes are dropped.
    for (int n = 0; n < noteCount && voiceCount + 3 <= kMaxVoices; ++n) {
        const double detune[3] = {-0.11, 0.0, 0.13};
        for (int d = 0; d < 3; ++d) {
            // Start phases step by 0.31 cycles per voice, wrapped into [0, 1), so the saws do not
            // start aligned. Example, voice 4: 1.24 becomes 0.24.
            voices[voiceCount].phase = 0.31 * (n * 3 + d) - std::floor(0.31 * (n * 3 + d));
            steps[voiceCount] = midiToHz(notes[n] + detune[d]) * kDt;
            pans[voiceCount] = (d - 1) * 0.7;
            ++voiceCount;
        }
    }
    double gainLeft[kMaxVoices], gainRight[kMaxVoices];
    for (int v = 0; v < voiceCount; ++v) panGains(pans[v], gainLeft[v], gainRight[v]);
    Svf lowLeft, lowRight;
    lowLeft.tune(cutoffHz, 0.8, kSampleRate);
    lowRight.tune(cutoffHz, 0.8, kSampleRate);
    // Dividing by the voice count keeps thick chords as loud as thin ones: three voices at level
    // 0.3 give a scale of 0.2.
    double scale = level / voiceCount * 2.0;
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        // There is a 0.6 s linear attack. After length, the tail falls by e^-4 per second and ends
        // the 1.2 s release at about 0.8 % of its level.
        double envelope = t < 0.6 ? t / 0.6 : 1.0;
        if (t > length) envelope *= std::exp(-(t - length) * 4.0);
        double sumLeft = 0.0, sumRight = 0.0;
        for (int v = 0; v < voiceCount; ++v) {
            double s = voices[v].saw(steps[v]);
            sumLeft += s * gainLeft[v];
            sumRight += s * gainRight[v];
        }
        lowLeft.process(sumLeft);
        lowRight.process(sumRight);
        double gain = envelope * scale * bus.duck[i];
        bus.left[i] += (float)(lowLeft.low * gain);
        bus.right[i] += (float)(lowRight.low * gain);
        bus.reverb[i] += (float)((lowLeft.low + lowRight.low) * gain * 0.35);
    }
}

// Saw and square with a snapping filter envelope; most of its life is in the echo.
void playPluck(Bus& bus, double start, int note, double level, double cutoffHz, double pan)
{
    long first, last;
    if (!noteRange(bus, start, 0.35, first, last)) return;
    double step = midiToHz(note) * kDt;
    Oscillator a, b;
    // The square starts half a cycle away from the saw and runs 0.25 % sharp, so the two beat
    // slowly against each other.
    b.phase = 0.5;
    Svf low;
    double gl, gr;
    panGains(pan, gl, gr);
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        // Cutoff drops from 200 + cutoffHz toward 200 Hz with a time constant of about 45 ms,
        // retuned every 16 samples.
        if (((i - first) & 15) == 0) low.tune(200.0 + cutoffHz * std::exp(-t * 22.0), 2.0, kSampleRate);
        low.process(a.saw(step) * 0.6 + b.square(step * 1.0025) * 0.4);
        double envelope = (t < 0.002 ? t / 0.002 : 1.0) * std::exp(-t * 9.0);
        double v = low.low * envelope * level * bus.duck[i];
        addStereo(bus, i, v, gl, gr);
        bus.echo[i] += (float)(v * 0.6);
        bus.reverb[i] += (float)(v * 0.3);
    }
}

// Two detuned squares with delayed vibrato, through a gentle low-pass.
void playLead(Bus& bus, double start, double length, int note, double level, double pan)
{
    const double release = 0.15;
    long first, last;
    if (!noteRange(bus, start, length + release, first, last)) return;
    double hz = midiToHz(note);
    Oscillator a, b;
    b.phase = 0.25;
    Svf low;
    low.tune(3200.0, 0.9, kSampleRate);
    double gl, gr;
    panGains(pan, gl, gr);
    for (long i = first; i < last; ++i) {
        double t = (i - first) * kDt;
        // Pitch wobbles by ±0.4 % at 5.5 Hz, with the depth fading in linearly over the first 200
        // ms.
        double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * t) * (t > 0.2 ? 1.0 : t / 0.2);
        double step = hz * vibrato * kDt;
        low.process(a.square(step) * 0.5 + b.saw(step * 1.006) * 0.5);
        // After a 10 ms attack the level sags linearly by 30 % over 0.4 s and then holds at 0.7.
        // Past length, the release scales it linearly to zero over 0.15 s.
        double envelope = t < 0.01 ? t / 0.01 : 1.0 - 0.3 * std::min(1.0, (t - 0.01) / 0.4);
        if (t > length) envelope *= 1.0 - (t - length) / release;
        double v = low.low * envelope * level;
        addStereo(bus, i, v, gl, gr);
        bus.reverb[i] += (float)(v * 0.45);
        bus.echo[i] += (float)(v * 0.25);
    }
}
