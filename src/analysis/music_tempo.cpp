/*
 * Runs detectTempo on a worker thread and publishes the result through state_. start moves state_
 * from idle to working before spawning run, so a second call returns early. run keeps the
 * detection only on success and stores ready or none last, after detection_ and reason_ are
 * written.
 */
#include "analysis/music_tempo.h"

#include <new>

#include "analysis/tempo_detection.h"

MusicTempo::~MusicTempo() { stop(); }

void MusicTempo::start(const std::string& path) {
    if (state() != kTempoIdle || stopping_.load(std::memory_order_acquire)) return;
    state_.store(kTempoWorking, std::memory_order_release);
    worker_ = std::thread(&MusicTempo::run, this, path);
}

void MusicTempo::stop() {
    stopping_.store(true, std::memory_order_release);
    if (worker_.joinable()) worker_.join();
}

void MusicTempo::run(std::string path) {
    bool ok = false;
    try {
        TempoDetection found;
        ok = detectTempo(path.c_str(), &stopping_, &found, reason_, sizeof reason_) == 0;
        if (ok) detection_ = std::move(found);
    } catch (const std::bad_alloc&) {
        // detectTempo says so itself; this is what is left around it.
        reportError(reason_, sizeof reason_, "tempo: out of memory hearing \"%s\"", path.c_str());
    }
    state_.store(ok ? kTempoReady : kTempoNone, std::memory_order_release);
}
