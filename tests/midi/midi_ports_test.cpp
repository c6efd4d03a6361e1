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

// Waits for the sender's next line and says whether it is `expected`.
bool senderSays(ChildProcess& sender, const char* expected, double seconds = 60.0) {
    std::string line;
    return sender.readLine(&line, seconds) && line == expected;
}

const char kOwnInput[] = "particle-demo:input";

TEST(MidiPorts, WithoutAnyServiceThereAreNoInputsAndNothingIsPrinted) {
    std::string server = "pd-midi-nobody-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    MidiPorts* ports = nullptr;
    std::string printed = stderrOf([&] {
        ports = openMidiPorts(record, 0, 32);
        openMidiInputs();  // the whole start-up path
    });
    EXPECT_EQ(printed, "");
    if (access("/dev/snd/seq", F_OK) != 0) {
        EXPECT_EQ(ports, nullptr);
        EXPECT_EQ(midiSourcesAtOpen(ports), 0u);
        EXPECT_EQ(midiInput.deviceCount, 0u);
        EXPECT_EQ(midiInput.ports, nullptr);
    }
    EXPECT_FALSE(jackServerAnswers()) << "a JACK server was started";
    closeMidiPorts(ports);
    closeMidiInputs();
}

// A source present at the start: connected before openMidiPorts returns, and
// its short messages arrive packed, the rest left out.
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
                              "241,3",              // time code: stays out
                              "224,8,32",           // pitch bend
                              "14,64",              // no status byte: stays out
                              "176,7,1,193,9"}));   // two messages in one event (as ALSA decodes a 14-bit controller)
    ASSERT_TRUE(senderSays(sender, "ready"));

    receivedCount = 0;
    MidiPorts* ports = openMidiPorts(record, 77, 32);
    ASSERT_NE(ports, nullptr);
    EXPECT_GE(midiSourcesAtOpen(ports), 1u);
    EXPECT_EQ(jackConnectionCount("ports-test-sender:out"), 1) << "connected before the open returned";
    ASSERT_TRUE(senderSays(sender, "delivered")) << "the sender never saw a connection";
    closeMidiPorts(ports);

    const uintptr_t expected[] = {0x400EB0, 0x641090, 0x05C0, 0xFA, 0x2008E0, 0x0107B0, 0x09C1};
    ASSERT_EQ(receivedCount.load(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(received[i].param1, expected[i]) << i;
        EXPECT_EQ(received[i].message, MIM_DATA);
        EXPECT_EQ(received[i].instance, 77u);
        EXPECT_NE(received[i].device, nullptr);
        EXPECT_EQ(received[i].device, received[0].device) << "one input, whatever the source";
    }
    int status = -1;
    EXPECT_TRUE(sender.wait(30.0, &status));
    EXPECT_EQ(status, 0);
}

// While open: a source that appears is connected and heard; the program's own
// input takes a connection made by hand, even beyond the limit; the limit
// holds sources back until a connected one goes; a connection the user
// removes is not made again.
TEST(MidiPorts, JackSourcesThatAppearLaterAndConnectionsByHand) {
    PrivateJackServer jack;
    std::string why;
    if (!jack.start(&why)) SKIP_WITHOUT_SERVER_UNLESS_CI(why);
    receivedCount = 0;
    MidiPorts* ports = openMidiPorts(record, 0, 1);
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(midiSourcesAtOpen(ports), 0u);
    EXPECT_EQ(jackConnectionCount(kOwnInput), 0) << "the program's own input exists";

    // Started after the open: connected as it appears. It sends once more
    // when told, after the user has taken its connection away and made it again.
    const std::string again = "/tmp/midi-ports-again-" + std::to_string(getpid());
    unlink(again.c_str());
    ChildProcess late;
    ASSERT_TRUE(late.start({MIDI_SENDER_PATH, "late-sender", "60", "176,14,10", "--then", again, "176,14,11"}));
    ASSERT_TRUE(senderSays(late, "ready"));
    ASSERT_TRUE(senderSays(late, "delivered")) << "a source started later was not connected";

    // The limit (1) is reached: a second source stays unconnected, until the
    // user connects it to the program's own input.
    ChildProcess held;
    ASSERT_TRUE(held.start({MIDI_SENDER_PATH, "held-sender", "60", "176,15,20"}));
    ASSERT_TRUE(senderSays(held, "ready"));
    ASSERT_TRUE(jackPatch("held-sender:out", kOwnInput, true));
    ASSERT_TRUE(senderSays(held, "delivered"));

    // The second source ends (its connection with it) and the user takes the
    // first one's away: a third source is connected, the first one is left
    // as the user left it until they connect it again.
    ASSERT_TRUE(held.wait(30.0));
    ASSERT_TRUE(jackPatch("late-sender:out", kOwnInput, false));
    ChildProcess third;
    ASSERT_TRUE(third.start({MIDI_SENDER_PATH, "third-sender", "60", "176,16,30"}));
    ASSERT_TRUE(senderSays(third, "ready"));
    ASSERT_TRUE(senderSays(third, "delivered")) << "connected once the budget allowed";
    // The connector takes the sources in the order they appeared: by now it
    // has passed over every earlier announcement.
    EXPECT_EQ(jackConnectionCount("late-sender:out"), 0) << "a connection the user removed came back";
    ASSERT_TRUE(jackPatch("late-sender:out", kOwnInput, true));
    FILE* trigger = fopen(again.c_str(), "w");
    ASSERT_NE(trigger, nullptr);
    fclose(trigger);
    ASSERT_TRUE(senderSays(late, "delivered"));
    unlink(again.c_str());
    closeMidiPorts(ports);

    ASSERT_EQ(receivedCount.load(), 4);
    const uintptr_t expected[] = {0x0A0EB0, 0x140FB0, 0x1E10B0, 0x0B0EB0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(received[i].param1, expected[i]) << i;
}

// A JACK server that ends while the program runs (a user stopping it) must not
// hang or fail the close at exit.
TEST(MidiPorts, ClosingAfterTheServerWentAwayReturns) {
    PrivateJackServer jack;
    std::string why;
    if (!jack.start(&why)) SKIP_WITHOUT_SERVER_UNLESS_CI(why);
    ChildProcess sender;
    ASSERT_TRUE(sender.start({MIDI_SENDER_PATH, "gone-sender", "60", "176,14,64"}, nullptr, true));
    ASSERT_TRUE(senderSays(sender, "ready"));
    MidiPorts* ports = openMidiPorts(record, 0, 32);
    ASSERT_NE(ports, nullptr);
    ASSERT_TRUE(senderSays(sender, "delivered"));
    std::string printed = stderrOf([&] {
        jack.stop();
        closeMidiPorts(ports);
    });
    EXPECT_EQ(printed, "") << "nothing printed when the server goes away first";
}

}  // namespace
