// The MIDI ports against a real JACK server (dummy driver) and a sender of our
// own, and the machine without any MIDI service.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "midi/midi_input.h"
#include "platform/midi_ports.h"
#include "test_processes.h"
#include "timeline/pending_values.h"
#include "timeline/timeline.h"

namespace {

struct Received {
    MidiPort* device;
    uint32_t message;
    uintptr_t instance;
    uintptr_t param1;
};
Received received[64];
std::atomic<int> receivedCount{0};

void record(MidiPort* device, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t) {
    int i = receivedCount.load();
    if (i < 64) received[i] = {device, message, instance, param1};
    receivedCount.store(i + 1);
}

// Runs `body` with standard error going to a file, and returns what landed there.
template <typename F>
std::string stderrOf(F body) {
    char path[] = "/tmp/midi-stderr-XXXXXX";
    int file = mkstemp(path);
    int saved = dup(2);
    dup2(file, 2);
    body();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    char buffer[256];
    lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, (size_t)n);
    close(file);
    unlink(path);
    return text;
}

TEST(MidiPorts, WithoutAnyServiceThereAreNoDevicesAndNothingIsPrinted) {
    std::string server = "pd-midi-nobody-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    unsigned count = 99;
    MidiPort* port = nullptr;
    std::string printed = stderrOf([&] {
        count = midiInputDeviceCount();
        port = openMidiInputDevice(count, record, 0);
        openMidiInputs();  // the whole start-up path
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(port, nullptr);
    if (access("/dev/snd/seq", F_OK) != 0) {
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(midiInput.deviceCount, 0u);
    }
    EXPECT_FALSE(jackServerAnswers()) << "a JACK server was started";
    closeMidiInputs();
}

TEST(MidiPorts, JackShortMessagesArrivePackedAndTheRestStaysOut) {
    PrivateJackServer jack;
    std::string why;
    if (!jack.start(&why)) SKIP_WITHOUT_SERVER_UNLESS_CI(why);

    ChildProcess sender;
    ASSERT_TRUE(sender.start({MIDI_SENDER_PATH, "ports-test-sender", "60",
                              "176,14,64",          // control change
                              "240,1,2,3,247",      // system exclusive: stays out
                              "144,16,100",         // note-on
                              "248",                // clock: stays out
                              "192,5",              // program change: two bytes
                              "254",                // active sensing: stays out
                              "250",                // start: one byte
                              "224,8,32"}));        // pitch bend
    std::string line;
    ASSERT_TRUE(sender.readLine(&line, 60.0));
    ASSERT_EQ(line, "ready");

    unsigned count = midiInputDeviceCount();
    ASSERT_GE(count, 1u);
    // JACK devices follow the ALSA ones; the sender is the server's only MIDI output.
    receivedCount = 0;
    MidiPort* port = openMidiInputDevice(count - 1, record, 77);
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(sender.readLine(&line, 60.0)) << "the sender never saw a connection";
    ASSERT_EQ(line, "delivered");
    closeMidiInputDevice(port);

    const uintptr_t expected[] = {0x400EB0, 0x641090, 0x05C0, 0xFA, 0x2008E0};
    ASSERT_EQ(receivedCount.load(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(received[i].param1, expected[i]) << i;
        EXPECT_EQ(received[i].message, MIM_DATA);
        EXPECT_EQ(received[i].instance, 77u);
        EXPECT_EQ(received[i].device, port);
    }
    int status = -1;
    EXPECT_TRUE(sender.wait(30.0, &status));
    EXPECT_EQ(status, 0);
}

// A JACK server that ends while the program runs (a user stopping it) must not
// hang or fail the close at exit.
TEST(MidiPorts, ClosingAfterTheServerWentAwayReturns) {
    PrivateJackServer jack;
    std::string why;
    if (!jack.start(&why)) SKIP_WITHOUT_SERVER_UNLESS_CI(why);
    ChildProcess sender;
    ASSERT_TRUE(sender.start({MIDI_SENDER_PATH, "gone-sender", "60", "176,14,64"}, nullptr, true));
    std::string line;
    ASSERT_TRUE(sender.readLine(&line, 60.0));
    unsigned count = midiInputDeviceCount();
    ASSERT_GE(count, 1u);
    MidiPort* port = openMidiInputDevice(count - 1, record, 0);
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(sender.readLine(&line, 60.0));
    std::string printed = stderrOf([&] {
        jack.stop();
        closeMidiInputDevice(port);
    });
    EXPECT_EQ(printed, "") << "nothing printed when the server goes away first";
}

}  // namespace
