// The real program in editor mode with a real MIDI server: a private jackd
// (dummy driver) and senders of our own, present at process start, started
// while the editor runs, or connected by hand to the program's own input.
// Controller changes reach the selected keyframe (seen in the autosave after
// Escape) and the summary of the moved controllers is on the clipboard after
// the program has ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "test_processes.h"

namespace {

// The number of distinct colours in the window as shown now (0 when it cannot
// be read): the editor's first frame shows the interface over the picture,
// before it the window is one flat colour.
int colourCount(const e2e::XServer& x, unsigned long window) {
    char id[32];
    snprintf(id, sizeof id, "0x%lx", window);
    std::string count;
    if (x.run({"import", "-window", id, "-format", "%k", "info:"}, &count, 60.0) != 0) return 0;
    return atoi(count.c_str());
}

// The 18 values of keyframe `index` as the script file writes them ("%.5f").
std::vector<std::string> valuesOf(const std::string& script, int index) {
    std::istringstream in(script);
    std::string line;
    std::getline(in, line);  // the count
    for (int i = 0; i <= index; ++i) {
        if (!std::getline(in, line)) return {};
    }
    std::istringstream fields(line);
    std::string time, value;
    fields >> time;
    std::vector<std::string> values;
    while (fields >> value) values.push_back(value);
    return values;
}

// Starts the private JACK server. Without one a test cannot run: it is
// skipped, except under CI, where that is a failure.
#define START_JACK_OR_SKIP(jack)                                                          \
    do {                                                                                  \
        std::string whyNot;                                                               \
        if (!(jack).start(&whyNot)) SKIP_WITHOUT_SERVER_UNLESS_CI("no JACK server: " + whyNot); \
    } while (0)

TEST(MidiEndToEnd, ControllersEditTheKeyframeAndTheSummaryOutlivesTheProgram) {
    e2e::XServer x;
    ASSERT_TRUE(x.ok()) << x.error();
    e2e::Scratch s(3.0, false);
    ASSERT_TRUE(s.ok()) << s.error();
    PrivateJackServer jack;  // JACK_DEFAULT_SERVER now names it, for the program too
    START_JACK_OR_SKIP(jack);

    std::string trigger = s.path("../send-now");
    ChildProcess sender;
    ASSERT_TRUE(sender.start({MIDI_SENDER_PATH, "e2e-sender", "240",
                              // at connection, before main: the list is still empty
                              "176,15,100",
                              // once the editor shows its first frame
                              "--then", trigger, "176,14,32", "176,22,127", "144,16,100", "176,7,50",
                              "176,5,127", "176,5,0"}));
    std::string line;
    ASSERT_TRUE(sender.readLine(&line, 60.0));
    ASSERT_EQ(line, "ready");

    e2e::Program p(x, s, {"-editor"});
    ASSERT_TRUE(sender.readLine(&line, 120.0)) << "the program never connected to the sender\n" << p.errors();
    ASSERT_EQ(line, "delivered");
    // The window comes before the keyframe list is filled: without it yet, the
    // first message has surely met an empty list.
    bool beforeTheList = x.findWindows("^Editor$", p.pid()).empty();
    unsigned long window = p.waitForWindow(120.0);
    ASSERT_NE(window, 0u) << p.errors();
    // Start-up fills the keyframe list before the first frame.
    int colours = 0;
    ASSERT_TRUE(e2e::waitUntil([&] { return (colours = colourCount(x, window)) >= 3; }, 240.0, 1.0))
        << "no editor frame (" << colours << " colours)\n" << p.errors();

    s.write("../send-now", "");
    ASSERT_TRUE(sender.readLine(&line, 120.0));
    ASSERT_EQ(line, "delivered");
    x.focus(window);
    x.key("Escape");
    ASSERT_EQ(p.waitForExit(120.0), 0) << p.errors();
    int status = -1;
    EXPECT_TRUE(sender.wait(30.0, &status));

    // Keyframe 0 is the selected one; 15 arrived before the list existed.
    std::vector<std::string> expected(18, "0.50000");
    expected[0] = "0.25000";   // controller 14 at 32
    expected[8] = "0.99219";   // controller 22 at 127
    expected[2] = "0.78125";   // note 16, velocity 100
    expected[12] = "0.00000";  // controller 5, up and back to 0
    std::string autosave = s.read("script.autosave.txt");
    std::vector<std::string> values = valuesOf(autosave, 0);
    if (!beforeTheList && values.size() == 18) values[1] = "0.50000";  // this run cannot tell
    EXPECT_EQ(values, expected) << autosave;
    EXPECT_EQ(valuesOf(autosave, 1), std::vector<std::string>(18, "0.50000")) << autosave;

    std::string clipboard;
    ASSERT_EQ(x.run({"xclip", "-o", "-selection", "clipboard"}, &clipboard, 30.0), 0);
    EXPECT_EQ(clipboard, "5:0.00(0) 7:0.39(50) 14:0.25(32) 15:0.78(100) 16:0.78(100) 22:0.99(127) ");
}

// A burst of controller 14 (value 0), sent in two groups, after a move of
// controller 16 (value 2): Ctrl+Z takes back the whole burst and nothing else.
TEST(MidiEndToEnd, CtrlZUndoesTheLastBurstOfOneController) {
    e2e::XServer x;
    ASSERT_TRUE(x.ok()) << x.error();
    e2e::Scratch s(3.0, false);
    ASSERT_TRUE(s.ok()) << s.error();
    s.write("script.autosave.txt", e2e::scriptText({0.0f, 1.5f, 3.0f}));
    PrivateJackServer jack;
    START_JACK_OR_SKIP(jack);

    // Trigger files beside the scratch folder, written in this order.
    const std::vector<std::string> triggers = {"../send-earlier", "../send-burst", "../send-more"};
    ChildProcess sender;
    ASSERT_TRUE(sender.start({MIDI_SENDER_PATH, "e2e-sender", "240",
                              "176,1,64",  // at connection: a controller that drives no value
                              "--then", s.path(triggers[0]), "176,16,100",
                              "--then", s.path(triggers[1]), "176,14,10", "176,14,20",
                              "--then", s.path(triggers[2]), "176,14,127"}));
    std::string line;
    ASSERT_TRUE(sender.readLine(&line, 60.0));
    ASSERT_EQ(line, "ready");

    e2e::Program p(x, s, {"-editor"});
    ASSERT_TRUE(sender.readLine(&line, 120.0)) << "the program never connected to the sender\n" << p.errors();
    ASSERT_EQ(line, "delivered");
    unsigned long window = p.waitForWindow(120.0);
    ASSERT_NE(window, 0u) << p.errors();
    int colours = 0;
    ASSERT_TRUE(e2e::waitUntil([&] { return (colours = colourCount(x, window)) >= 3; }, 240.0, 1.0))
        << "no editor frame (" << colours << " colours)\n" << p.errors();

    for (const std::string& trigger : triggers) {
        s.write(trigger, "");
        ASSERT_TRUE(sender.readLine(&line, 120.0)) << trigger;
        ASSERT_EQ(line, "delivered");
    }
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.key("ctrl+z"));
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_EQ(p.waitForExit(120.0), 0) << p.errors();
    int status = -1;
    EXPECT_TRUE(sender.wait(30.0, &status));

    std::vector<std::string> expected(18, "0.50000");
    expected[2] = "0.78125";  // controller 16 at 100, an earlier step
    const std::string autosave = s.read("script.autosave.txt");
    EXPECT_EQ(valuesOf(autosave, 0), expected) << autosave;
    EXPECT_EQ(valuesOf(autosave, 1), std::vector<std::string>(18, "0.50000")) << autosave;
}

// Sources that appear while the editor runs: one started after its first
// frame is connected and heard; another, whose automatic connection the user
// takes away, is heard once the user connects it to the program's own input
// ("particle-demo:input"), and not in between.
TEST(MidiEndToEnd, SourcesStartedLaterAndConnectedByHandEditTheKeyframe) {
    e2e::XServer x;
    ASSERT_TRUE(x.ok()) << x.error();
    e2e::Scratch s(3.0, false);
    ASSERT_TRUE(s.ok()) << s.error();
    PrivateJackServer jack;
    START_JACK_OR_SKIP(jack);

    e2e::Program p(x, s, {"-editor"});
    unsigned long window = p.waitForWindow(120.0);
    ASSERT_NE(window, 0u) << p.errors();
    int colours = 0;
    ASSERT_TRUE(e2e::waitUntil([&] { return (colours = colourCount(x, window)) >= 3; }, 240.0, 1.0))
        << "no editor frame (" << colours << " colours)\n" << p.errors();

    std::string line;
    ChildProcess late;
    ASSERT_TRUE(late.start({MIDI_SENDER_PATH, "late-sender", "240", "176,14,32"}));
    ASSERT_TRUE(late.readLine(&line, 60.0));
    ASSERT_EQ(line, "ready");
    ASSERT_TRUE(late.readLine(&line, 120.0)) << "a source started later was never connected\n" << p.errors();
    ASSERT_EQ(line, "delivered");

    ChildProcess byHand;
    ASSERT_TRUE(byHand.start({MIDI_SENDER_PATH, "hand-sender", "240", "176,22,127",  // connected on its own
                              "--then", s.path("../send-unheard"), "176,17,10",      // while disconnected
                              "--then", s.path("../send-by-hand"), "176,16,100"}));
    ASSERT_TRUE(byHand.readLine(&line, 60.0));
    ASSERT_EQ(line, "ready");
    ASSERT_TRUE(byHand.readLine(&line, 120.0)) << p.errors();
    ASSERT_EQ(line, "delivered");
    ASSERT_TRUE(jackPatch("hand-sender:out", "particle-demo:input", false));
    ASSERT_EQ(jackConnectionCount("hand-sender:out"), 0);
    s.write("../send-unheard", "");
    ASSERT_TRUE(byHand.readLine(&line, 120.0));
    ASSERT_EQ(line, "delivered");
    ASSERT_EQ(jackConnectionCount("hand-sender:out"), 0) << "the user's disconnection was undone";
    ASSERT_TRUE(jackPatch("hand-sender:out", "particle-demo:input", true));
    s.write("../send-by-hand", "");
    ASSERT_TRUE(byHand.readLine(&line, 120.0));
    ASSERT_EQ(line, "delivered");

    x.focus(window);
    x.key("Escape");
    ASSERT_EQ(p.waitForExit(120.0), 0) << p.errors();
    EXPECT_TRUE(late.wait(30.0));
    EXPECT_TRUE(byHand.wait(30.0));

    std::vector<std::string> expected(18, "0.50000");
    expected[0] = "0.25000";  // controller 14 at 32, from the later source
    expected[8] = "0.99219";  // controller 22 at 127, before the user's disconnection
    expected[2] = "0.78125";  // controller 16 at 100, through the connection made by hand
                              // (controller 17, sent while disconnected, left value 3 alone)
    const std::string autosave = s.read("script.autosave.txt");
    EXPECT_EQ(valuesOf(autosave, 0), expected) << autosave;
}

}  // namespace
