// MIDI traffic on two service threads while the main thread edits, selects
// and reloads the keyframe list; ./test.sh runs it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "midi/midi_input.h"
#include "timeline/interpolate.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

// Two threads feed onMidiMessage while this thread changes the keyframe list, so every edit below
// runs while messages keep arriving.
TEST(MidiStress, MessagesWhileTheListChanges) {
    timeLine.keyframes.clear();
    currentKeyframe = 0;
    appendDefaultKeyframes(60.0f);
    // mkstemp replaces the XXXXXX with a unique name and creates the file. Only the path is
    // needed, so the descriptor is closed at once; the save gives the reloads a script to read.
    char path[] = "/tmp/midi-stress-script-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(saveScriptFile(path), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    // Two devices: both write the same controller slots.
    auto device = [&](unsigned status) {
        unsigned i = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            // Packs the message as the code builds it: the status in the low byte, the number i %
            // 24 in the next and i % 128 in the third. For example, i = 30 on the 0xB0 thread
            // gives 0xB0 | 6<<8 | 30<<16.
            uintptr_t param1 = status | (i % 24) << 8 | (i % 128) << 16;
            onMidiMessage(nullptr, MIM_DATA, 0, param1, 0);
            ++i;
            sent.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::thread first(device, 0xB0u);
    std::thread second(device, 0x90u);
    while (sent.load() < 2) std::this_thread::yield();
    for (int round = 0; round < 20000; ++round) {
        switch (round % 8) {
            case 0: timeLine.addKeyframe(currentKeyframe); break;
            case 1: timeLine.addKeyframe(0); break;
            case 2: selectNextKeyframe(); break;
            case 3: deleteKeyframe(); break;
            case 4: selectPreviousKeyframe(); break;
            case 5: applyPendingValues(); break;  // the once-per-frame apply
            // Reloads only when round % 64 == 6, which is 313 times in 20000 rounds.
            case 6: if (round % 64 == 6) loadScriptFile(path); break;
            case 7: currentKeyframe = round % 5; setCurrentValue(round % 18, 0.5f); break;
        }
        float out[kValueCount];
        interpolateValues((float)(round % 60), out);
    }
    stop = true;
    first.join();
    second.join();
    // Both threads have joined, so this last apply sees no new messages.
    applyPendingValues();
    unlink(path);
    unlink((std::string(path) + ".bak").c_str());  // the save keeps the file it replaced

    EXPECT_GT(sent.load(), 0);
    for (const Keyframe& k : timeLine.keyframes)
        for (float v : k.values) EXPECT_TRUE(v >= 0.0f && v < 1.0f) << v;
    // The senders only use numbers 0 to 23, so exactly those slots must be marked.
    for (int c = 0; c < 24; ++c) EXPECT_TRUE(midiInput.controllerTouched[c].load()) << c;
    for (int c = 24; c < kControllerCount; ++c) EXPECT_FALSE(midiInput.controllerTouched[c].load()) << c;
}

}  // namespace
