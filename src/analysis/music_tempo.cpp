#include "analysis/music_tempo.h"

#include "analysis/tempo_detection.h"

MusicTempo::~MusicTempo() { stop(); }

void MusicTempo::start(const std::string& path) {
    if (state() != kTempoIdle) return;
    state_.store(kTempoWorking, std::memory_order_release);
    worker_ = std::thread(&MusicTempo::run, this, path);
}

void MusicTempo::stop() {
    stopping_.store(true, std::memory_order_release);
    if (worker_.joinable()) worker_.join();
}

void MusicTempo::run(std::string path) {
    TempoDetection found;
    const bool ok = detectTempo(path.c_str(), &stopping_, &found, reason_, sizeof reason_) == 0;
    if (ok) detection_ = std::move(found);
    state_.store(ok ? kTempoReady : kTempoNone, std::memory_order_release);
}
