#include "platform/beat_tracker.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

#include "common/error_text.h"
#include "platform/audio_decoder.h"

namespace {

// The onsets' signal: a mean of 4 samples, 11025 Hz, with hats and clicks
// still in it; aubio's complex-domain detection on 64-sample windows (5.8 ms)
// every 32 (2.9 ms).
const int kOnsetDecimation = 4;
const uint_t kOnsetWindow = 64;
const uint_t kOnsetHop = 32;
const double kOnsetRate = (double)kMusicRate / kOnsetDecimation;
// aubio reports an onset this long after it sounds (its own default for the method).
const double kOnsetDelay = 4.6 * kOnsetHop / kOnsetRate;
// A search starts this many hops early, so that aubio's windows and its peak
// picking have filled with the music before the stretch looked at.
const int kOnsetLeadHops = 12;
// Two onsets closer than this, found by searches of overlapping stretches, are one.
const double kSameOnset = 0.02;
// The tempo tracking's signal: a mean of four of the onsets' samples, 2756 Hz
// (the kick, bass and claps the pulse lives in); aubio's usual analysis
// (1024-sample windows every 512 at 44.1 kHz, 11.6 ms) scaled to it.
const int kTempoDecimation = 4;
static_assert(kOnsetDecimation == 4 && kTempoDecimation == 4, "the means below add four samples");
const uint_t kTempoWindow = 64;
const uint_t kTempoHop = 32;
// As a beat is reported, the stretch a little over an eighth of a beat (what
// the fit asks for, at aubio's period there) either side is
// searched for onsets while the music still comes in.
const double kBeatSearchShare = 0.15;
// -50 dBFS: quieter is silence.
const float kSoundLevel = 0.00316f;

struct Stretch {
    double from;
    double to;
};

aubio_onset_t* newOnsetDetector() {
    return new_aubio_onset("complex", kOnsetWindow, kOnsetHop, (uint_t)kOnsetRate);
}

}  // namespace

struct BeatTracker {
    aubio_tempo_t* tempo = nullptr;
    fvec_t* tempoIn = nullptr;
    fvec_t* onsetIn = nullptr;
    fvec_t* found = nullptr;  // aubio's one-value answer: nonzero when this hop holds a beat or onset
    uint_t tempoFill = 0;     // samples waiting in tempoIn
    size_t tempoFed = 0;      // the signal's samples the tempo tracking has had
    float pending[kOnsetDecimation] = {};  // mono samples not yet averaged into the signal
    int pendingCount = 0;
    int64_t framesFed = 0;
    int64_t firstSound = -1;
    int64_t lastSound = -1;
    std::vector<float> onsetSignal;  // the whole music so far, at kOnsetRate
    std::vector<double> beats;
    std::vector<Stretch> waiting;    // stretches around reported beats, searched once the music has come
    std::vector<Stretch> searched;   // ascending by start
    std::vector<double> onsets;      // all found so far, ascending
};

int openBeatTracker(int64_t expectedFrames, BeatTracker** out, char* error, size_t errorSize) {
    *out = nullptr;
    BeatTracker* tracker = new BeatTracker;
    tracker->tempo = new_aubio_tempo("energy", kTempoWindow, kTempoHop, (uint_t)(kOnsetRate / kTempoDecimation));
    tracker->tempoIn = new_fvec(kTempoHop);
    tracker->onsetIn = new_fvec(kOnsetHop);
    tracker->found = new_fvec(1);
    if (!tracker->tempo || !tracker->tempoIn || !tracker->onsetIn || !tracker->found) {
        closeBeatTracker(tracker);
        reportError(error, errorSize, "tempo: aubio could not set up its beat tracking");
        return -1;
    }
    tracker->onsetSignal.reserve((size_t)std::max<int64_t>(expectedFrames / kOnsetDecimation + 1, 0));
    *out = tracker;
    return 0;
}

namespace {

bool isSearched(const BeatTracker* tracker, double from, double to) {
    auto after = std::upper_bound(tracker->searched.begin(), tracker->searched.end(), from,
                                  [](double t, const Stretch& s) { return t < s.from; });
    return after != tracker->searched.begin() && std::prev(after)->to >= to;
}

void noteSearched(BeatTracker* tracker, double from, double to) {
    auto at = std::upper_bound(tracker->searched.begin(), tracker->searched.end(), from,
                               [](double t, const Stretch& s) { return t < s.from; });
    tracker->searched.insert(at, {from, to});
}

void addOnset(BeatTracker* tracker, double t) {
    auto at = std::lower_bound(tracker->onsets.begin(), tracker->onsets.end(), t);
    if (at != tracker->onsets.end() && *at - t < kSameOnset) return;
    if (at != tracker->onsets.begin() && t - *std::prev(at) < kSameOnset) return;
    tracker->onsets.insert(at, t);
}

// Runs aubio's onset detection over the stretch, with a detector of its own:
// aubio's spectral whitening remembers the loudest music it has heard, which
// would make an onset's time depend on where the last search looked.
void searchStretch(BeatTracker* tracker, double from, double to) {
    const std::vector<float>& signal = tracker->onsetSignal;
    int64_t first = (int64_t)std::floor(from * kOnsetRate / kOnsetHop) - kOnsetLeadHops;
    first = std::max<int64_t>(first, 0) * kOnsetHop;
    // Past `to` by the detector's delay, so that an onset just before it is reported.
    const int64_t end = std::min<int64_t>((int64_t)std::ceil((to + kOnsetDelay) * kOnsetRate) + kOnsetHop,
                                          (int64_t)signal.size());
    aubio_onset_t* detector = newOnsetDetector();
    if (!detector) return;
    const double start = (double)first / kOnsetRate;
    for (int64_t at = first; at + (int64_t)kOnsetHop <= end; at += kOnsetHop) {
        std::copy(signal.begin() + at, signal.begin() + at + kOnsetHop, tracker->onsetIn->data);
        aubio_onset_do(detector, tracker->onsetIn, tracker->found);
        if (tracker->found->data[0] == 0.0f) continue;
        const double t = start + aubio_onset_get_last_s(detector);
        if (t >= from && t <= to) addOnset(tracker, t);
    }
    del_aubio_onset(detector);
    noteSearched(tracker, from, to);
}

// Searches the waiting stretches whose music has all come in.
void searchWaiting(BeatTracker* tracker, bool all) {
    const double have = (double)tracker->onsetSignal.size() / kOnsetRate - kOnsetDelay - kOnsetHop / kOnsetRate;
    auto ready = [&](const Stretch& s) { return all || s.to <= have; };
    for (const Stretch& s : tracker->waiting) {
        if (ready(s)) searchStretch(tracker, s.from, s.to);
    }
    tracker->waiting.erase(std::remove_if(tracker->waiting.begin(), tracker->waiting.end(), ready),
                           tracker->waiting.end());
}

void runTempoHop(BeatTracker* tracker) {
    aubio_tempo_do(tracker->tempo, tracker->tempoIn, tracker->found);
    if (tracker->found->data[0] == 0.0f) return;
    const double beat = aubio_tempo_get_last_s(tracker->tempo);
    tracker->beats.push_back(beat);
    const double reach = kBeatSearchShare * aubio_tempo_get_period_s(tracker->tempo);
    if (reach > 0.0) tracker->waiting.push_back({beat - reach, beat + reach});
}

// Runs the tempo tracking over the signal's new samples, four at a time.
void trackNewSamples(BeatTracker* tracker) {
    const std::vector<float>& signal = tracker->onsetSignal;
    for (; tracker->tempoFed + kTempoDecimation <= signal.size(); tracker->tempoFed += kTempoDecimation) {
        const float* four = signal.data() + tracker->tempoFed;
        tracker->tempoIn->data[tracker->tempoFill++] = (four[0] + four[1] + four[2] + four[3]) / kTempoDecimation;
        if (tracker->tempoFill == kTempoHop) {
            runTempoHop(tracker);
            tracker->tempoFill = 0;
        }
    }
}

// Means of four mono samples onto the signal; a remainder waits for the next slice.
void addToSignal(BeatTracker* tracker, const float* mono, int count) {
    int i = 0;
    while (tracker->pendingCount > 0 && i < count) {
        tracker->pending[tracker->pendingCount++] = mono[i++];
        if (tracker->pendingCount == kOnsetDecimation) {
            const float* p = tracker->pending;
            tracker->onsetSignal.push_back((p[0] + p[1] + p[2] + p[3]) / kOnsetDecimation);
            tracker->pendingCount = 0;
        }
    }
    const int whole = (count - i) / kOnsetDecimation;
    const size_t base = tracker->onsetSignal.size();
    tracker->onsetSignal.resize(base + (size_t)whole);
    float* out = tracker->onsetSignal.data() + base;
    const float* in = mono + i;
    for (int k = 0; k < whole; ++k) out[k] = (in[4 * k] + in[4 * k + 1] + in[4 * k + 2] + in[4 * k + 3]) / kOnsetDecimation;
    for (i += whole * kOnsetDecimation; i < count; ++i) tracker->pending[tracker->pendingCount++] = mono[i];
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
        addToSignal(tracker, mono, count);
    }
    trackNewSamples(tracker);
    tracker->framesFed += frames;
    searchWaiting(tracker, false);
}

void readTrackedBeats(BeatTracker* tracker, TrackedBeats* out) {
    searchWaiting(tracker, true);
    out->beats = tracker->beats;
    out->bpm = aubio_tempo_get_bpm(tracker->tempo);
    const bool silent = tracker->firstSound < 0;
    out->soundFrom = silent ? 0.0 : (double)tracker->firstSound / kMusicRate;
    out->soundTo = silent ? 0.0 : (double)tracker->lastSound / kMusicRate;
}

void findOnsets(BeatTracker* tracker, double from, double to, std::vector<double>* out) {
    if (!isSearched(tracker, from, to)) searchStretch(tracker, from, to);
    auto first = std::lower_bound(tracker->onsets.begin(), tracker->onsets.end(), from);
    auto end = std::upper_bound(first, tracker->onsets.end(), to);
    out->insert(out->end(), first, end);
}

void closeBeatTracker(BeatTracker* tracker) {
    if (!tracker) return;
    if (tracker->tempo) del_aubio_tempo(tracker->tempo);
    if (tracker->tempoIn) del_fvec(tracker->tempoIn);
    if (tracker->onsetIn) del_fvec(tracker->onsetIn);
    if (tracker->found) del_fvec(tracker->found);
    delete tracker;
}
