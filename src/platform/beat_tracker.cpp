#include "platform/beat_tracker.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

#include "common/error_text.h"
#include "platform/audio_decoder.h"

namespace {

// The fine signal: a mean of 4 mono samples, 11,025 Hz, where attacks are
// placed; the coarse one: a mean of 4 of those, 2,756 Hz, which aubio hears.
const int kFineDecimation = 4;
const int kCoarseDecimation = 4;
static_assert(kFineDecimation == 4 && kCoarseDecimation == 4, "the means below add four samples");
const double kFineRate = (double)kMusicRate / kFineDecimation;
const double kCoarseRate = kFineRate / kCoarseDecimation;
// aubio's usual tempo analysis (1024-sample windows every 512 at 44.1 kHz,
// 11.6 ms) scaled to the coarse rate. Spectral flux hears soft attacks
// (bowed notes) and keeps the tempo's level where energy alone halves it.
const char* const kTempoMethod = "specflux";
const uint_t kTempoWindow = 64;
const uint_t kTempoHop = 32;
// Onsets: complex-domain detection on 11.6 ms windows every 5.8 ms; their
// times only need to be near (the attack search below places them). Quieter
// than -90 dB is silence: a short hit followed by silence is still an onset.
// aubio drops an onset within 50 ms of the last; a false one early in a
// kick's ringing would then hide the next kick: 20 ms, and the attacks
// decide between them.
const char* const kOnsetMethod = "complex";
const uint_t kOnsetWindow = 32;
const uint_t kOnsetHop = 16;
const smpl_t kOnsetSilenceDb = -90.0f;
const smpl_t kOnsetMinGapMs = 20.0f;
// Where an attack is looked for around aubio's onset, the energy windows
// compared either side of it, and the floor (20 dB under the loudest window
// there) below which energy counts as none, so that an mp3's faint pre-echo
// before a hit is not taken for its attack.
const double kAttackBefore = 0.020;
const double kAttackAfter = 0.030;
const int kAttackWindow = 110;  // 10 ms at the fine rate
const double kAttackFloorShare = 1e-2;
// An attack at least doubles the energy (3 dB); less is a low note's ringing
// or a kick's glide, which aubio's detection also reports.
const double kMinAttackRise = 0.6931;  // ln 2
// The fine signal kept: enough for aubio's latency and the search around it.
const int64_t kRingSamples = 8192;  // 0.74 s
static_assert((kRingSamples & (kRingSamples - 1)) == 0, "a power of two");
// Two onsets closer than this are one: the one whose energy rises more.
const double kSameOnset = 0.02;
// -50 dBFS: quieter is silence.
const float kSoundLevel = 0.00316f;

}  // namespace

struct BeatTracker {
    aubio_tempo_t* tempo = nullptr;
    aubio_onset_t* onset = nullptr;
    fvec_t* tempoIn = nullptr;
    fvec_t* onsetIn = nullptr;
    fvec_t* found = nullptr;  // aubio's one-value answer: nonzero when this hop holds a beat or onset
    uint_t tempoFill = 0;     // samples waiting in tempoIn
    uint_t onsetFill = 0;     // and in onsetIn
    float pendingFine[kFineDecimation] = {};  // mono samples not yet meant into the fine signal
    int pendingFineCount = 0;
    float pendingCoarse[kCoarseDecimation] = {};
    int pendingCoarseCount = 0;
    int64_t framesFed = 0;
    int64_t firstSound = -1;
    int64_t lastSound = -1;
    std::vector<float> ring = std::vector<float>(kRingSamples, 0.0f);  // fine sample n at n % kRingSamples
    int64_t fineCount = 0;           // fine samples made so far
    std::vector<double> unplaced;    // aubio's onsets waiting for the music after them, ascending
    std::vector<double> energy;      // scratch of the attack search: running sums of squares
    std::vector<double> beats;
    std::vector<double> onsets;      // placed on their attacks, ascending
    std::vector<float> rises;        // how much the energy rises there, as a log ratio, beside each onset
};

int openBeatTracker(BeatTracker** out, char* error, size_t errorSize) {
    *out = nullptr;
    BeatTracker* tracker = new BeatTracker;
    tracker->tempo = new_aubio_tempo(kTempoMethod, kTempoWindow, kTempoHop, (uint_t)kCoarseRate);
    tracker->onset = new_aubio_onset(kOnsetMethod, kOnsetWindow, kOnsetHop, (uint_t)kCoarseRate);
    tracker->tempoIn = new_fvec(kTempoHop);
    tracker->onsetIn = new_fvec(kOnsetHop);
    tracker->found = new_fvec(1);
    if (!tracker->tempo || !tracker->onset || !tracker->tempoIn || !tracker->onsetIn || !tracker->found) {
        closeBeatTracker(tracker);
        reportError(error, errorSize, "tempo: aubio could not set up its beat tracking");
        return -1;
    }
    aubio_onset_set_silence(tracker->onset, kOnsetSilenceDb);
    aubio_onset_set_minioi_ms(tracker->onset, kOnsetMinGapMs);
    *out = tracker;
    return 0;
}

namespace {

// Fine sample `n`; silence before the music and after what has come in.
float fineSample(const BeatTracker* tracker, int64_t n) {
    if (n < 0 || n >= tracker->fineCount) return 0.0f;
    return tracker->ring[(size_t)(n & (kRingSamples - 1))];
}

struct Attack {
    double time;
    double rise;  // the log of the energy after over the energy before
};

// The attack nearest aubio's onset at `t`: where the energy after most
// exceeds the energy before. `t` itself when its music is no longer kept.
Attack placeOnAttack(BeatTracker* tracker, double t) {
    const int64_t w = kAttackWindow;
    const int64_t first = (int64_t)std::lround((t - kAttackBefore) * kFineRate);
    const int64_t last = (int64_t)std::lround((t + kAttackAfter) * kFineRate);
    const int64_t from = first - w;
    if (from < tracker->fineCount - kRingSamples) return {t, 0.0};
    // energy[i]: the sum of squares from `from` up to from + i.
    std::vector<double>& sums = tracker->energy;
    sums.assign((size_t)(last + w - from + 1), 0.0);
    for (int64_t n = from; n < last + w; ++n) {
        const double s = fineSample(tracker, n);
        sums[(size_t)(n - from + 1)] = sums[(size_t)(n - from)] + s * s;
    }
    auto windowAt = [&](int64_t start) { return sums[(size_t)(start - from + w)] - sums[(size_t)(start - from)]; };
    double loudest = 0.0;
    for (int64_t n = first; n <= last; ++n) loudest = std::max(loudest, windowAt(n));
    const double floor = loudest * kAttackFloorShare + 1e-12;
    int64_t best = first;
    double bestRise = -1e300;
    for (int64_t n = first; n <= last; ++n) {
        const double rise = std::log(windowAt(n) + floor) - std::log(windowAt(n - w) + floor);
        if (rise > bestRise) {
            bestRise = rise;
            best = n;
        }
    }
    return {(double)best / kFineRate, bestRise};
}

// Adds an attack where the energy rises, in place of those as near that rise less.
void addOnset(BeatTracker* tracker, const Attack& attack) {
    if (!(attack.rise >= kMinAttackRise)) return;
    std::vector<double>& onsets = tracker->onsets;
    const size_t from = (size_t)(std::lower_bound(onsets.begin(), onsets.end(), attack.time - kSameOnset) - onsets.begin());
    size_t to = from;
    for (; to < onsets.size() && onsets[to] < attack.time + kSameOnset; ++to) {
        if (tracker->rises[to] >= attack.rise) return;
    }
    onsets.erase(onsets.begin() + (long)from, onsets.begin() + (long)to);
    tracker->rises.erase(tracker->rises.begin() + (long)from, tracker->rises.begin() + (long)to);
    onsets.insert(onsets.begin() + (long)from, attack.time);
    tracker->rises.insert(tracker->rises.begin() + (long)from, (float)attack.rise);
}

// Places the waiting onsets whose music has come in (all of them at the end).
void placeWaiting(BeatTracker* tracker, bool all) {
    const double have = (double)tracker->fineCount / kFineRate;
    size_t done = 0;
    for (; done < tracker->unplaced.size(); ++done) {
        const double t = tracker->unplaced[done];
        if (!all && t + kAttackAfter + (double)kAttackWindow / kFineRate > have) break;
        addOnset(tracker, placeOnAttack(tracker, t));
    }
    tracker->unplaced.erase(tracker->unplaced.begin(), tracker->unplaced.begin() + (long)done);
}

// aubio counts in samples at a whole rate (2,756 Hz; the signal's is
// 2,756.25): its own seconds would run 91 parts in a million fast, 0.3 s an hour.
double coarseSeconds(uint_t samples) { return (double)samples / kCoarseRate; }

void runCoarse(BeatTracker* tracker, float sample) {
    tracker->tempoIn->data[tracker->tempoFill++] = sample;
    if (tracker->tempoFill == kTempoHop) {
        tracker->tempoFill = 0;
        aubio_tempo_do(tracker->tempo, tracker->tempoIn, tracker->found);
        if (tracker->found->data[0] != 0.0f) tracker->beats.push_back(coarseSeconds(aubio_tempo_get_last(tracker->tempo)));
    }
    tracker->onsetIn->data[tracker->onsetFill++] = sample;
    if (tracker->onsetFill == kOnsetHop) {
        tracker->onsetFill = 0;
        aubio_onset_do(tracker->onset, tracker->onsetIn, tracker->found);
        if (tracker->found->data[0] != 0.0f) tracker->unplaced.push_back(coarseSeconds(aubio_onset_get_last(tracker->onset)));
    }
}

void addFine(BeatTracker* tracker, float sample) {
    tracker->ring[(size_t)(tracker->fineCount & (kRingSamples - 1))] = sample;
    ++tracker->fineCount;
    tracker->pendingCoarse[tracker->pendingCoarseCount++] = sample;
    if (tracker->pendingCoarseCount == kCoarseDecimation) {
        const float* p = tracker->pendingCoarse;
        runCoarse(tracker, (p[0] + p[1] + p[2] + p[3]) / kCoarseDecimation);
        tracker->pendingCoarseCount = 0;
    }
}

// Means of four mono samples onto the fine signal; a remainder waits for the next slice.
void addMono(BeatTracker* tracker, const float* mono, int count) {
    for (int i = 0; i < count; ++i) {
        tracker->pendingFine[tracker->pendingFineCount++] = mono[i];
        if (tracker->pendingFineCount == kFineDecimation) {
            const float* p = tracker->pendingFine;
            addFine(tracker, (p[0] + p[1] + p[2] + p[3]) / kFineDecimation);
            tracker->pendingFineCount = 0;
        }
    }
}

// The first and last loud sample of a slice that has one.
void noteSound(BeatTracker* tracker, const float* mono, int count, int64_t sliceStart) {
    int first = 0, last = count - 1;
    while (std::fabs(mono[first]) <= kSoundLevel) ++first;
    while (std::fabs(mono[last]) <= kSoundLevel) --last;
    if (tracker->firstSound < 0) tracker->firstSound = sliceStart + first;
    tracker->lastSound = sliceStart + last;
}

}  // namespace

void feedBeatTracker(BeatTracker* tracker, const int16_t* stereo, int64_t frames) {
    // In slices, each mixed down first in a loop the compiler can vectorise.
    enum { kSlice = 1024 };
    float mono[kSlice];
    for (int64_t done = 0; done < frames; done += kSlice) {
        const int count = (int)std::min<int64_t>(kSlice, frames - done);
        const int16_t* in = stereo + 2 * done;
        float low = 0.0f, high = 0.0f;
        for (int i = 0; i < count; ++i) {
            mono[i] = ((float)in[2 * i] + (float)in[2 * i + 1]) * (1.0f / 65536.0f);
            low = std::min(low, mono[i]);
            high = std::max(high, mono[i]);
        }
        if (high > kSoundLevel || low < -kSoundLevel) noteSound(tracker, mono, count, tracker->framesFed + done);
        addMono(tracker, mono, count);
        placeWaiting(tracker, false);
    }
    tracker->framesFed += frames;
}

void readTrackedBeats(BeatTracker* tracker, TrackedBeats* out) {
    placeWaiting(tracker, true);
    out->beats = tracker->beats;
    // Its tempo, from a period counted at the whole rate, to the signal's.
    out->bpm = aubio_tempo_get_bpm(tracker->tempo) * kCoarseRate / std::floor(kCoarseRate);
    const bool silent = tracker->firstSound < 0;
    out->soundFrom = silent ? 0.0 : (double)tracker->firstSound / kMusicRate;
    out->soundTo = silent ? 0.0 : (double)tracker->lastSound / kMusicRate;
}

void findOnsets(const BeatTracker* tracker, double from, double to, std::vector<double>* out) {
    auto first = std::lower_bound(tracker->onsets.begin(), tracker->onsets.end(), from);
    auto end = std::upper_bound(first, tracker->onsets.end(), to);
    out->insert(out->end(), first, end);
}

void closeBeatTracker(BeatTracker* tracker) {
    if (!tracker) return;
    if (tracker->tempo) del_aubio_tempo(tracker->tempo);
    if (tracker->onset) del_aubio_onset(tracker->onset);
    if (tracker->tempoIn) del_fvec(tracker->tempoIn);
    if (tracker->onsetIn) del_fvec(tracker->onsetIn);
    if (tracker->found) del_fvec(tracker->found);
    delete tracker;
}
