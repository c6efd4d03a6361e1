// The music's waveform for the Track Window: a min/max envelope, made off the
// main thread.
//
// start() launches, once, a worker thread with a decoder of its own that
// reads the music file and keeps, for every kEnvelopeFrames sample frames,
// the lowest and highest sample of both channels; it returns at once, so the
// editor never waits for it. The worker publishes its progress with a
// release store of the count of finished pairs; the main thread reads the
// count with an acquire load, and the pairs below it never change again, so
// the track can draw the part decoded so far. A missing or undecodable file
// ends the worker with nothing to show (the music layer reports that file
// once already). stop(), the destructor included, asks the worker to end
// after its current block and joins it. Owner: the main thread (start, stop,
// reading); the worker writes only the pairs and the counts.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// 128 frames at 44.1 kHz: about 3 ms, finer than a pixel at any zoom but the narrowest.
enum : int { kEnvelopeFrames = 128 };

class MusicEnvelope {
public:
    MusicEnvelope() = default;
    ~MusicEnvelope();
    MusicEnvelope(const MusicEnvelope&) = delete;
    MusicEnvelope& operator=(const MusicEnvelope&) = delete;

    // Does nothing after the first call, or after stop().
    void start(const std::string& path);
    void stop();

    // Pairs the piece will have (0 until the worker has opened the file).
    int64_t totalPairs() const { return total_.load(std::memory_order_acquire); }
    // Pairs finished so far; readable from the main thread.
    int64_t readyPairs() const { return ready_.load(std::memory_order_acquire); }
    // True once the worker has ended, whether the whole piece was read or not.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // The lowest and highest sample (-1..1) from `fromSeconds` up to
    // `toSeconds` among the finished pairs; false when none lies there.
    bool range(double fromSeconds, double toSeconds, float* low, float* high) const;

private:
    void run(std::string path);

    std::thread worker_;
    bool started_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int64_t> total_{0};
    std::atomic<int64_t> ready_{0};
    // Sized by the worker before it publishes total_; never resized after.
    std::vector<int16_t> lows_;
    std::vector<int16_t> highs_;
};
