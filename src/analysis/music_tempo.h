// The music's tempo and beats for the editor, found off the main thread.
//
// start() launches, once, a worker thread that runs detectTempo over the
// music file and returns at once, so the editor never waits for it. When
// the worker is done it publishes the detection with a release store of
// `state_`; the main thread reads the state with an acquire load and, once
// it says kTempoReady, the detection never changes again. A music file that
// cannot be read or holds no beat ends in kTempoNone, with the reason kept
// for the interface to show, as it does one that runs out of memory. stop(),
// the destructor included, asks the worker to end (within milliseconds, while
// decoding or fitting) and joins it. Owner: the main
// thread (start, stop, reading); the worker writes the detection, the reason
// and the state.
#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "common/error_text.h"
#include "timeline/beat_fit.h"

enum TempoState { kTempoIdle, kTempoWorking, kTempoReady, kTempoNone };

class MusicTempo {
public:
    MusicTempo() = default;
    ~MusicTempo();
    MusicTempo(const MusicTempo&) = delete;
    MusicTempo& operator=(const MusicTempo&) = delete;

    // Does nothing after the first call, or after stop().
    void start(const std::string& path);
    void stop();

    TempoState state() const { return state_.load(std::memory_order_acquire); }
    // Only once state() is kTempoReady.
    const TempoDetection& detection() const { return detection_; }
    // Why there is none, once state() is kTempoNone.
    const char* reason() const { return reason_; }

private:
    void run(std::string path);

    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::atomic<TempoState> state_{kTempoIdle};
    TempoDetection detection_ = {};
    ErrorText reason_ = "";
};
