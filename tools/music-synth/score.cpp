/*
 * Turns the arrangement's section table into notes. For each bar, playScore finds the section, the
 * chord and the progress through the section, then plays the pad, the arpeggio, the drums, the
 * bass and the lead into the bus; after the loop come the risers, crashes and booms at fixed bars.
 * buildSidechain uses the same kickInBar test that places the kicks, so the ducking falls on the
 * kicks. It must fill the duck curve before playScore runs. The noise seeds come from a counter
 * and fixed constants, so each run gives the same sound.
 */
#include "score.h"

#include <algorithm>
#include <cmath>

#include "arrangement.h"

namespace {

constexpr double kSixteenth = kBeatSeconds / 4.0;

double barTime(int bar) { return bar * kBarSeconds; }

int sectionOf(int bar)
{
    // Scans from the last section back and returns the latest one whose firstBar is at or before
    // `bar`, so kSections must be ordered by firstBar. A bar before every section falls back to
    // section 0.
    for (int s = kSectionCount - 1; s >= 0; --s)
        if (bar >= kSections[s].firstBar) return s;
    return 0;
}

// Position 0..1 of a bar within its section, for ramps.
double sectionProgress(int bar)
{
    const Section& s = kSections[sectionOf(bar)];
    // For example, bar 48 of an 8-bar section that starts at bar 44 gives 0.5. A section's own
    // bars never reach 1.
    return (double)(bar - s.firstBar) / s.barCount;
}

// A minor: i - VI - III - VII, one chord a bar; the last bar resolves to i.
struct Chord {
    int bass;      // MIDI note, octave 1
    int notes[3];  // pad voicing around middle C
};
constexpr Chord kChords[4] = {
    {33, {57, 60, 64}},  // Am
    {29, {57, 60, 65}},  // F
    {36, {55, 60, 64}},  // C
    {31, {55, 59, 62}},  // G
};
// The final bar breaks the four-bar cycle and plays Am, so the piece ends on the tonic.
const Chord& chordOf(int bar) { return bar == kBarCount - 1 ? kChords[0] : kChords[bar % 4]; }

// The lead: two four-bar phrases over the progression, in sixteenths.
struct Note {
    int step;    // sixteenth within the phrase
    int length;  // in sixteenths
    int pitch;   // MIDI note
};
// Each phrase covers 64 sixteenths (four bars), counted from the bar that playPhrase is given.
constexpr Note kPhraseA[] = {
    {0, 2, 69},  {2, 2, 72},  {4, 4, 76},  {8, 2, 74},  {10, 2, 72}, {12, 4, 76},
    {16, 6, 77}, {22, 2, 76}, {24, 4, 72}, {28, 4, 69},
    {32, 2, 67}, {34, 2, 72}, {36, 4, 76}, {40, 6, 79}, {46, 2, 76},
    {48, 4, 74}, {52, 4, 71}, {56, 2, 74}, {58, 6, 76},
};
constexpr Note kPhraseB[] = {
    {0, 3, 81},  {3, 3, 79},  {6, 2, 76},  {8, 4, 77},  {12, 4, 76},
    {16, 2, 72}, {18, 2, 74}, {20, 4, 76}, {24, 8, 72},
    {32, 2, 79}, {34, 2, 76}, {36, 4, 72}, {40, 4, 74}, {44, 4, 76},
    {48, 6, 74}, {54, 2, 71}, {56, 8, 69},
};

// Diatonic step down within A natural minor (for the harmony a third below).
int scaleBelow(int pitch, int steps)
{
    // Indexed by pitch class from C, as in MIDI.
    static const bool inScale[12] = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};  // C D E F G A B
    // Walks down by semitones and counts only the scale notes. For example, 76 (E) with two steps
    // skips 75, counts 74 (D), skips 73 and ends on 72 (C).
    while (steps > 0) {
        --pitch;
        if (inScale[pitch % 12]) --steps;
    }
    return pitch;
}

bool kickInBar(int bar)
{
    SectionKind kind = kSections[sectionOf(bar)].kind;
    // No kick in the first 12 bars, from bar 88 on, or in a breakdown.
    if (bar < 12 || bar >= 88) return false;
    return kind != kBreakdown;
}

void playPhrase(Bus& bus, int bar, const Note* notes, int count, int transpose, double level,
                bool harmony)
{
    double origin = barTime(bar);
    for (int n = 0; n < count; ++n) {
        double start = origin + notes[n].step * kSixteenth;
        // Each note sounds for 90% of its written length, which leaves a short gap before the next
        // one.
        double length = notes[n].length * kSixteenth * 0.9;
        int pitch = notes[n].pitch + transpose;
        playLead(bus, start, length, pitch, level, -0.15);
        // The harmony is two scale steps lower, at 60% of the level, and panned to the other side.
        if (harmony) playLead(bus, start, length, scaleBelow(pitch, 2), level * 0.6, 0.35);
    }
}

}  // namespace

void buildSidechain(float* duck, long frames)
{
    std::fill(duck, duck + frames, 1.0f);
    for (int bar = 0; bar < kBarCount; ++bar) {
        if (!kickInBar(bar)) continue;
        for (int beat = 0; beat < 4; ++beat) {
            // Each beat's start is rounded to the nearest sample, and its dip lasts one beat.
            long first = (long)((barTime(bar) + beat * kBeatSeconds) * kSampleRate + 0.5);
            long span = (long)(kBeatSeconds * kSampleRate);
            for (long i = 0; i < span && first + i < frames; ++i) {
                double t = (double)i / kSampleRate;
                // The dip rises over 5 ms, then decays as exp(-9t). The gain is 1 - 0.6·dip, so it
                // bottoms out at 0.4; at 0.1 s it is back to about 0.75. Taking the min keeps the
                // deeper dip wherever two dips overlap.
                double dip = t < 0.005 ? t / 0.005 : std::exp(-(t - 0.005) * 9.0);
                duck[first + i] = std::min(duck[first + i], (float)(1.0 - 0.6 * dip));
            }
        }
    }
}

void playScore(Bus& bus)
{
    // Each noisy hit pre-increments the seed, so the order of the calls below decides which seed
    // each hit gets.
    uint32_t seed = 1;
    for (int bar = 0; bar < kBarCount; ++bar) {
        const Section& section = kSections[sectionOf(bar)];
        const Chord& chord = chordOf(bar);
        double origin = barTime(bar);
        double progress = sectionProgress(bar);
        bool breakdown = section.kind == kBreakdown;
        bool peak = section.kind == kPeak;

        // Pad: opens up through the intro, widest in the breakdown and peaks.
        double padCutoff = 700.0;
        // The cutoff opens through the intro; bar 6, for example, gives 1050 Hz. From bar 80 it
        // closes from 2000 Hz to 500 Hz at bar 91.
        if (bar < 12) padCutoff = 350.0 + 1400.0 * bar / 12.0;
        else if (breakdown) padCutoff = 1400.0 + 1600.0 * progress;
        else if (peak) padCutoff = 2600.0;
        else if (bar >= 80) padCutoff = 2000.0 - 1500.0 * (bar - 80) / 11.0;
        else padCutoff = 1800.0;
        double padLevel = breakdown ? 0.34 : (bar < 8 ? 0.22 + 0.08 * bar / 8.0 : 0.26);
        // The last bar plays a 2-second chord with a fixed 900 Hz cutoff.
        if (bar == kBarCount - 1) playPad(bus, origin, 2.0, chord.notes, 3, padLevel, 900.0);
        else playPad(bus, origin, kBarSeconds, chord.notes, 3, padLevel, padCutoff);

        // Arpeggio: sixteenths up and down the chord over two octaves.
        if (bar >= 4) {
            static const int shape[8] = {0, 1, 2, 3, 4, 5, 4, 2};
            double level = 0.16;
            if (bar < 12) level = 0.05 + 0.11 * (bar - 4) / 8.0;
            // Fades from 0.16 to 0 across bars 88 to 91.
            if (bar >= 88) level = 0.16 * (1.0 - (bar - 88) / 3.0);
            double cutoff = peak ? 3800.0 : (breakdown ? 2600.0 + 2000.0 * progress : 2000.0);
            if (bar < 12) cutoff = 600.0 + 150.0 * (bar - 4);
            for (int step = 0; step < 16; ++step) {
                int index = shape[step % 8];
                // index % 3 picks the chord note and index / 3 adds an octave, on top of one
                // octave up; index 4, for example, gives notes[1] + 24.
                int pitch = chord.notes[index % 3] + 12 * (index / 3) + 12;
                double pan = (step % 2 ? 0.4 : -0.4);
                // The first sixteenth of each beat is full level, and the others are at 75%.
                playPluck(bus, origin + step * kSixteenth, pitch, level * (step % 4 == 0 ? 1.0 : 0.75), cutoff,
                          pan);
            }
        }

        // Drums.
        if (kickInBar(bar))
            for (int beat = 0; beat < 4; ++beat) playKick(bus, origin + beat * kBeatSeconds, 0.9);
        bool hats = (bar >= 8 && bar < 52) || (bar >= 60 && bar < 88);
        if (hats) {
            bool sixteenths = (bar >= 20 && bar < 52) || (bar >= 64 && bar < 80);
            for (int step = 0; step < 16; ++step) {
                bool offbeat = step % 4 == 2;
                // Without sixteenths only the even steps play, which gives eighths. Step 2 of each
                // beat, the off-beat eighth, is louder.
                if (!sixteenths && step % 2) continue;
                double level = offbeat ? 0.13 : 0.07;
                playHat(bus, origin + step * kSixteenth, level, false, step % 2 ? 0.3 : -0.2, ++seed);
            }
            bool openHats = (bar >= 20 && bar < 52) || (bar >= 64 && bar < 80);
            if (openHats)
                for (int beat = 0; beat < 4; ++beat)
                    playHat(bus, origin + (beat + 0.5) * kBeatSeconds, 0.06, true, 0.1, ++seed);
        }
        bool claps = (bar >= 20 && bar < 52) || (bar >= 64 && bar < 80);
        if (claps) {
            playClap(bus, origin + 1 * kBeatSeconds, 0.35, ++seed);
            playClap(bus, origin + 3 * kBeatSeconds, 0.35, ++seed);
        }
        // Rolls into the drops: sixteenths growing louder over the bar.
        if (bar == 27 || bar == 63) {
            // The roll rises from 0.08 at step 0 to 0.30 at step 15.
            for (int step = 0; step < 16; ++step)
                playClap(bus, origin + step * kSixteenth, 0.08 + 0.22 * step / 15.0, ++seed);
        }

        // Bass: off-beat eighths with an octave jump, long roots in the breakdown.
        bool bass = (bar >= 16 && bar < 52) || (bar >= 64 && bar < 84);
        if (bass) {
            for (int eighth = 0; eighth < 8; ++eighth) {
                // Outside a peak only the odd (off-beat) eighths play; a peak plays all eight.
                if (eighth % 2 == 0 && !peak) continue;
                // The root sounds an octave above the chord's bass, and the last eighth jumps one
                // more octave.
                int pitch = chord.bass + 12 + (eighth == 7 ? 12 : 0);
                double brightness = peak ? 0.8 : 0.45;
                playBass(bus, origin + eighth * 2 * kSixteenth, kSixteenth * 1.6, pitch,
                         eighth % 2 ? 0.38 : 0.26, brightness);
            }
        } else if (breakdown) {
            playBass(bus, origin, kBarSeconds * 0.95, chord.bass + 12, 0.22, 0.1);
        }

        // Lead: phrase A then B over each eight bars of a peak.
        if (peak) {
            // Phrase A starts on each eighth bar of the peak and phrase B four bars after it.
            int phraseBar = (bar - section.firstBar) % 8;
            // The peak that begins at bar 44 is an octave higher, and the peaks from bar 64 on add
            // the harmony.
            int transpose = section.firstBar == 44 ? 12 : 0;
            bool harmony = section.firstBar >= 64;
            if (phraseBar == 0)
                playPhrase(bus, bar, kPhraseA, sizeof(kPhraseA) / sizeof(Note), transpose, 0.15, harmony);
            if (phraseBar == 4)
                playPhrase(bus, bar, kPhraseB, sizeof(kPhraseB) / sizeof(Note), transpose, 0.15, harmony);
        }
    }

    // Risers before each drop, crashes and booms on them.
    playRiser(bus, barTime(10), 4.0, 0.22, 0x51);
    playRiser(bus, barTime(24), 8.0, 0.3, 0x52);
    playRiser(bus, barTime(60), 8.0, 0.32, 0x53);
    const int crashBars[] = {12, 28, 44, 52, 64, 72, 80};
    // Each crash takes its seed from its bar, so the crashes differ from one another.
    for (int bar : crashBars) playCrash(bus, barTime(bar), 0.22, 0xC0 + bar);
    const int boomBars[] = {12, 28, 52, 64};
    for (int bar : boomBars) playBoom(bus, barTime(bar), 0.55);
}
