// Running out of memory while the music's tempo is heard is "no tempo" with
// the reason, never the end of the program: this test's own operator new
// fails every allocation of the threads it names.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "analysis/music_tempo.h"
#include "analysis/tempo_detection.h"
#include "common/error_text.h"

namespace {

// While set, every allocation off the thread in `spared` fails.
std::atomic<bool> failing{false};
std::thread::id spared;

}  // namespace

void* operator new(size_t size) {
    if (failing.load(std::memory_order_relaxed) && std::this_thread::get_id() != spared) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// The allocations above come from malloc: freeing them is the match GCC
// cannot see across its own knowledge of the standard operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace tempo_failure_test {

// Allocations fail off the test's thread while one of these lives.
struct FailingOffThisThread {
    FailingOffThisThread() {
        spared = std::this_thread::get_id();
        failing.store(true);
    }
    ~FailingOffThisThread() { failing.store(false); }
};

TEST(TempoFailures, NoMemoryForTheTrackingThreadIsNoTempoAndSaysWhy) {
    // The caller's thread decodes; the tracking thread it starts can allocate nothing.
    static ErrorText error = "";
    TempoDetection found;
    int status = 0;
    {
        FailingOffThisThread failing;
        status = detectTempo(SHIPPED_MP3, nullptr, &found, error, sizeof error);
    }
    EXPECT_EQ(status, -1);
    EXPECT_NE(std::strstr(error, "tempo: out of memory"), nullptr) << error;
}

TEST(TempoFailures, NoMemoryForTheEditorsWorkerEndsInNoneWithTheReason) {
    MusicTempo tempo;
    {
        FailingOffThisThread failing;
        tempo.start(SHIPPED_MP3);
        for (int i = 0; i < 6000 && tempo.state() == kTempoWorking; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(tempo.state(), kTempoNone);
    EXPECT_NE(std::strstr(tempo.reason(), "out of memory"), nullptr) << tempo.reason();
}

}  // namespace tempo_failure_test
