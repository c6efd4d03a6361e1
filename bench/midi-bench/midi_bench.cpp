// midi-bench: what one controller message costs on the MIDI service's thread
// (onMidiMessage: table, map, parked keyframe write) and what the main
// thread's once-per-frame apply of a full burst costs, next to the same
// message handled on the main thread (which writes the keyframe directly). Prints "name: value" lines; nanoseconds per call.
#include <chrono>
#include <cstdio>
#include <thread>

#include "midi/midi_input.h"
#include "timeline/pending_values.h"
#include "timeline/timeline.h"

static double nanosecondsPer(long calls, std::chrono::steady_clock::duration spent) {
    return (double)std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count() / (double)calls;
}

int main() {
    appendDefaultKeyframes(180.0f);
    const long kMessages = 20000000;

    std::chrono::steady_clock::duration onService{};
    std::thread service([&] {
        auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kMessages; ++i) {
            uintptr_t param1 = 0xB0 | (uintptr_t)(14 + i % 9) << 8 | (uintptr_t)(i % 128) << 16;
            onMidiMessage(nullptr, MIM_DATA, 0, param1, 0);
        }
        onService = std::chrono::steady_clock::now() - start;
    });
    service.join();

    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < kMessages; ++i) {
        uintptr_t param1 = 0xB0 | (uintptr_t)(14 + i % 9) << 8 | (uintptr_t)(i % 128) << 16;
        onMidiMessage(nullptr, MIM_DATA, 0, param1, 0);
    }
    auto onMain = std::chrono::steady_clock::now() - start;

    // A burst that parked all 18 values, then the frame's apply.
    const long kFrames = 2000000;
    start = std::chrono::steady_clock::now();
    for (long i = 0; i < kFrames; ++i) {
        for (int j = 0; j < kValueCount; ++j) postPendingValue(j, (float)(i % 128) * 0.0078125f);
        applyPendingValues();
    }
    auto burst = std::chrono::steady_clock::now() - start;

    printf("message_on_service_thread_ns: %.1f\n", nanosecondsPer(kMessages, onService));
    printf("message_on_main_thread_ns: %.1f\n", nanosecondsPer(kMessages, onMain));
    printf("park_18_values_and_apply_ns: %.1f\n", nanosecondsPer(kFrames, burst));
    return 0;
}
