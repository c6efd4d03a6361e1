/*
 * Builds a min/max waveform envelope on a worker thread while other threads query it. run opens a
 * decoder and sizes lows_ and highs_ to one slot per kEnvelopeFrames frames. It then reads blocks
 * of 64 pairs, fills each pair's extremes and raises ready_ after every block. range maps a time
 * span to pair indices and folds the extremes of the pairs below ready_.
 */
#include "analysis/music_envelope.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_decoder.h"

// Blocks of whole pairs, so that a stop request is seen within a few milliseconds.
static const int64_t kEnvelopeBlockFrames = kEnvelopeFrames * 64;

MusicEnvelope::~MusicEnvelope() { stop(); }

void MusicEnvelope::start(const std::string& path) {
    if (started_ || stopping_.load(std::memory_order_acquire)) return;
    started_ = true;
    worker_ = std::thread(&MusicEnvelope::run, this, path);
}

void MusicEnvelope::stop() {
    stopping_.store(true, std::memory_order_release);
    if (worker_.joinable()) worker_.join();
}

void MusicEnvelope::run(std::string path) {
    MusicDecoder* decoder = nullptr;
    char error[256];
    if (openMusicFileDecoder(path.c_str(), &decoder, error, sizeof error) != 0) {
        finished_.store(true, std::memory_order_release);
        return;
    }
    const int64_t frames = musicDecoderFrames(decoder);
    // Rounded up so a partial last pair counts: 300 frames give (300 + 127) / 128 = 3 pairs, the
    // third holding 44 frames.
    const int64_t pairs = (frames + kEnvelopeFrames - 1) / kEnvelopeFrames;
    lows_.assign(pairs, 0);
    highs_.assign(pairs, 0);
    total_.store(pairs, std::memory_order_release);

    std::vector<int16_t> block(kEnvelopeBlockFrames * kMusicChannels);
    int64_t first = 0;
    while (first < frames && !stopping_.load(std::memory_order_acquire)) {
        int64_t got = readMusicFrames(decoder, first, block.data(), kEnvelopeBlockFrames);
        if (got <= 0) break;
        const int64_t firstPair = first / kEnvelopeFrames;
        // Samples are interleaved, so one pair's slice holds both channels. A 300-frame read from
        // frame 0 gives pairs 0 to 2, and pair 2 runs from frame 256 to frame 300, cut at got.
        const int64_t endPair = (first + got + kEnvelopeFrames - 1) / kEnvelopeFrames;
        for (int64_t p = firstPair; p < endPair; ++p) {
            const int64_t from = (p - firstPair) * kEnvelopeFrames * kMusicChannels;
            const int64_t to = std::min(got, (p - firstPair + 1) * kEnvelopeFrames) * kMusicChannels;
            const auto extremes = std::minmax_element(block.begin() + from, block.begin() + to);
            lows_[p] = *extremes.first;
            highs_[p] = *extremes.second;
        }
        first += got;
        // Stored only after the block's pairs are written, so a reader that loads ready_ with
        // acquire sees filled slots below it.
        ready_.store(endPair, std::memory_order_release);
    }
    closeMusicDecoder(decoder);
    finished_.store(true, std::memory_order_release);
}

bool MusicEnvelope::range(double fromSeconds, double toSeconds, float* low, float* high) const {
    const int64_t ready = readyPairs();
    if (toSeconds < 0.0) return false;
    // Time to pair index: with kMusicRate at 44100 there are about 344.5 pairs a second, so 1.0 s
    // to 1.01 s gives floor 344 and ceil 348, pairs 344 to 347.
    const double pairsPerSecond = (double)kMusicRate / kEnvelopeFrames;
    // Clamped while still doubles: a far time lies beyond every integer.
    const double firstPair = std::min(std::max(std::floor(fromSeconds * pairsPerSecond), 0.0), (double)ready);
    const double endPair = std::min(std::ceil(toSeconds * pairsPerSecond), (double)ready);
    int64_t first = (int64_t)firstPair;
    // A span shorter than a pair still gets one pair, but end never passes ready. When first is at
    // or past ready, nothing is decoded there yet and the call returns false.
    int64_t end = std::min(std::max((int64_t)endPair, first + 1), ready);
    if (first >= end) return false;
    int lowest = lows_[first];
    int highest = highs_[first];
    for (int64_t p = first + 1; p < end; ++p) {
        lowest = std::min<int>(lowest, lows_[p]);
        highest = std::max<int>(highest, highs_[p]);
    }
    *low = (float)lowest / 32768.0f;
    *high = (float)highest / 32768.0f;
    return true;
}
