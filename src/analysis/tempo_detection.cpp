#include "analysis/tempo_detection.h"

#include <condition_variable>
#include <deque>
#include <mutex>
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
    bool done = false;  // the decoder will put nothing more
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
        feedBeatTracker(tracker, block.data(), (int64_t)block.size() / kMusicChannels);
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->spare.push_back(std::move(block));
    }
}

// Decodes the whole piece into the queue; false when stopped on the way.
bool decodeInto(MusicDecoder* decoder, const std::atomic<bool>* stop, BlockQueue* queue) {
    const int64_t frames = musicDecoderFrames(decoder);
    bool stopped = false;
    for (int64_t first = 0; first < frames; first += kBlockFrames) {
        if (stop && stop->load(std::memory_order_acquire)) {
            stopped = true;
            break;
        }
        std::vector<int16_t> block;
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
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
        queue->changed.wait(lock, [queue] { return queue->blocks.size() < kMaxWaitingBlocks; });
        queue->blocks.push_back(std::move(block));
        queue->changed.notify_all();
    }
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->done = true;
    queue->changed.notify_all();
    return !stopped;
}

}  // namespace

int detectTempo(const char* path, const std::atomic<bool>* stop, TempoDetection* out, char* error,
                size_t errorSize) {
    MusicDecoder* decoder = nullptr;
    if (openMusicDecoder(path, &decoder, error, errorSize) != 0) return -1;
    BeatTracker* tracker = nullptr;
    if (openBeatTracker(musicDecoderFrames(decoder), &tracker, error, errorSize) != 0) {
        closeMusicDecoder(decoder);
        return -1;
    }
    BlockQueue queue;
    std::thread tracking(trackBlocks, &queue, tracker);
    const bool complete = decodeInto(decoder, stop, &queue);
    tracking.join();
    closeMusicDecoder(decoder);

    int status = -1;
    if (!complete) {
        reportError(error, errorSize, "tempo: the detection for \"%s\" was stopped", path);
    } else {
        TrackedBeats heard;
        readTrackedBeats(tracker, &heard);
        const OnsetSearch onsets = [tracker](double from, double to, std::vector<double>* found) {
            findOnsets(tracker, from, to, found);
        };
        status = fitBeats(heard.beats, heard.soundFrom, heard.soundTo, onsets, out);
        if (status != 0) reportError(error, errorSize, "tempo: no steady beat found in \"%s\"", path);
    }
    closeBeatTracker(tracker);
    return status;
}
