#include "analysis/tempo_detection.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "common/error_text.h"
#include "platform/audio_decoder.h"
#include "platform/beat_tracker.h"

namespace {

// Blocks of about 0.4 s; at most a few wait between the two threads.
const int64_t kBlockFrames = 16384;
const size_t kMaxWaitingBlocks = 4;

// Decoded blocks on their way from the decoding thread to the tracking
// thread, and the emptied ones on their way back for the next blocks.
struct BlockQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<int16_t>> blocks;
    std::vector<std::vector<int16_t>> spare;
    bool done = false;          // the decoder will put nothing more
    bool trackerFailed = false; // the tracking thread ran out of memory and takes nothing more
};

void trackBlocks(BlockQueue* queue, BeatTracker* tracker) {
    for (;;) {
        std::vector<int16_t> block;
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            queue->changed.wait(lock, [queue] { return !queue->blocks.empty() || queue->done; });
            if (queue->blocks.empty()) return;
            block = std::move(queue->blocks.front());
            queue->blocks.pop_front();
        }
        queue->changed.notify_all();
        try {
            feedBeatTracker(tracker, block.data(), (int64_t)block.size() / kMusicChannels);
        } catch (const std::bad_alloc&) {
            std::lock_guard<std::mutex> lock(queue->mutex);
            queue->trackerFailed = true;
            queue->changed.notify_all();
            return;
        }
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->spare.push_back(std::move(block));
    }
}

enum Decoded { kDecodedAll, kDecodeStopped, kDecodeOutOfMemory };

// Decodes the whole piece into the queue, until stopped or out of memory
// (here or on the tracking thread); the queue is marked done in every case.
Decoded decodeInto(MusicDecoder* decoder, const std::atomic<bool>* stop, BlockQueue* queue) {
    const int64_t frames = musicDecoderFrames(decoder);
    Decoded outcome = kDecodedAll;
    try {
        for (int64_t first = 0; first < frames; first += kBlockFrames) {
            if (stop && stop->load(std::memory_order_acquire)) {
                outcome = kDecodeStopped;
                break;
            }
            std::vector<int16_t> block;
            {
                std::lock_guard<std::mutex> lock(queue->mutex);
                if (queue->trackerFailed) {
                    outcome = kDecodeOutOfMemory;
                    break;
                }
                if (!queue->spare.empty()) {
                    block = std::move(queue->spare.back());
                    queue->spare.pop_back();
                }
            }
            block.resize((size_t)kBlockFrames * kMusicChannels);
            const int64_t got = readMusicFrames(decoder, first, block.data(), kBlockFrames);
            if (got <= 0) break;
            block.resize((size_t)got * kMusicChannels);
            std::unique_lock<std::mutex> lock(queue->mutex);
            queue->changed.wait(lock, [queue] { return queue->blocks.size() < kMaxWaitingBlocks || queue->trackerFailed; });
            queue->blocks.push_back(std::move(block));
            queue->changed.notify_all();
        }
    } catch (const std::bad_alloc&) {
        outcome = kDecodeOutOfMemory;
    }
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (queue->trackerFailed) outcome = kDecodeOutOfMemory;
    queue->done = true;
    queue->changed.notify_all();
    return outcome;
}

// The fit of what the tracker heard; kFitNoBeat with nothing heard.
int fitHeard(BeatTracker* tracker, const std::atomic<bool>* stop, TempoDetection* out) {
    TrackedBeats heard;
    readTrackedBeats(tracker, &heard);
    const OnsetSearch onsets = [tracker](double from, double to, std::vector<double>* found) {
        findOnsets(tracker, from, to, found);
    };
    return fitBeats(heard.beats, heard.bpm, heard.soundFrom, heard.soundTo, onsets, stop, out);
}

}  // namespace

namespace {

// The whole detection with the decoder and tracker it opens in `decoder` and
// `tracker` (the caller closes them). Throws std::bad_alloc only where no
// thread of its own is running.
int hear(const char* path, const std::atomic<bool>* stop, TempoDetection* out, char* error, size_t errorSize,
         MusicDecoder** decoder, BeatTracker** tracker) {
    if (openMusicFileDecoder(path, decoder, error, errorSize) != 0) return -1;
    if (openBeatTracker(tracker, error, errorSize) != 0) return -1;
    BlockQueue queue;
    std::thread tracking;
    try {
        tracking = std::thread(trackBlocks, &queue, *tracker);
    } catch (const std::system_error& e) {
        reportError(error, errorSize, "tempo: cannot start a thread to hear \"%s\" (%s)", path, e.what());
        return -1;
    }
    const Decoded decoded = decodeInto(*decoder, stop, &queue);
    tracking.join();
    if (decoded == kDecodeOutOfMemory || queue.trackerFailed) throw std::bad_alloc();

    const int fitted = decoded == kDecodedAll ? fitHeard(*tracker, stop, out) : kFitStopped;
    if (fitted == kFitStopped) {
        reportError(error, errorSize, "tempo: the detection for \"%s\" was stopped", path);
    } else if (fitted != kFitDone) {
        reportError(error, errorSize, "tempo: no steady beat found in \"%s\"", path);
    }
    return fitted == kFitDone ? 0 : -1;
}

}  // namespace

int detectTempo(const char* path, const std::atomic<bool>* stop, TempoDetection* out, char* error,
                size_t errorSize) {
    MusicDecoder* decoder = nullptr;
    BeatTracker* tracker = nullptr;
    int status = -1;
    try {
        status = hear(path, stop, out, error, errorSize, &decoder, &tracker);
    } catch (const std::bad_alloc&) {
        reportError(error, errorSize, "tempo: out of memory hearing \"%s\"", path);
        status = -1;
    }
    closeBeatTracker(tracker);
    closeMusicDecoder(decoder);
    return status;
}
