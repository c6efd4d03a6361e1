// The exit summary on a real X server's clipboard, read back with xclip, and
// the serving process's life: it outlives the program, ends when another
// program takes the clipboard or the server goes away.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "midi/midi_input.h"
#include "platform/clipboard.h"
#include "test_processes.h"
#include "timeline/pending_values.h"
#include "timeline/timeline.h"

namespace {

// Alive and not a zombie (no one may reap the detached server here).
bool processRuns(int pid) {
    // The state letter comes two characters after the last ')' of "pid (name) state ...", and
    // rfind is used because the name itself may contain ')'; for "1234 (xclip) S 1" the ')' is at
    // 11 and all[13] is 'S'.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    // A stat file that cannot be read, because the process is gone and reaped or never existed,
    // counts as not running.
    if (!std::getline(stat, all)) return false;
    size_t close = all.rfind(')');
    // A 'Z' process has exited but is unreaped, so it counts as ended; the size check keeps a line
    // cut short after ')' from being read past its end.
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
}

bool processEnds(int pid, double seconds) {
    // The lambda captures nothing, so the pid reaches it through the void* argument, and
    // processRuns is polled until it turns false or the seconds run out.
    return waitFor(seconds, [](void* p) { return !processRuns(*(int*)p); }, &pid);
}

std::string readClipboard() {
    std::string text;
    int status = -1;
    // A hang gets its own text, so a failing comparison shows whether xclip hung or found nothing.
    if (!runCapture({"xclip", "-o", "-selection", "clipboard"}, &text, &status, 30.0)) return "<xclip hung>";
    // A failed or abnormal xclip exit becomes a text no test expects, so it can never match empty
    // output by accident.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<no clipboard>";
    return text;
}

// Another program takes the clipboard, as a user copying text would.
void takeClipboard(const std::string& text) {
    char path[] = "/tmp/midi-clip-XXXXXX";
    // mkstemp rewrites the XXXXXX in place and opens the file, which is why the name is a writable
    // array rather than a literal.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // A short write would leave xclip serving cut text, so the full size must be written.
    ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
    close(fd);
    ChildProcess xclip;
    ASSERT_TRUE(xclip.start({"xclip", "-selection", "clipboard", "-i", path}, "", true));
    ASSERT_TRUE(xclip.wait(30.0));  // its own server stays behind, detached
    // Returns only once the new text is what the clipboard serves, so later checks see the change
    // of owner as done.
    ASSERT_TRUE(waitFor(30.0, [](void* t) { return readClipboard() == *(std::string*)t; }, (void*)&text));
    unlink(path);
}

// Resets the shared midiInput tables and device count, so no touched controller carries into the
// next test and no summary is built from it.
void clearTables() {
    for (int c = 0; c < kControllerCount; ++c) {
        midiInput.controllerValues[c].store(0.0f);
        midiInput.controllerTouched[c].store(false);
    }
    midiInput.deviceCount = 0;
}

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // Every test gets its own X server, and a failed start stops it with the reason given.
        ASSERT_TRUE(x.start(&why)) << why;
    }
    void TearDown() override { clearTables(); }
    PrivateXServer x;
};

TEST_F(Clipboard, TextOutlivesTheProcessThatPutItThere) {
    int ready[2];
    // The pipe carries the server pid from the forked child, whose memory the parent cannot read.
    ASSERT_EQ(pipe(ready), 0);
    pid_t putter = fork();
    ASSERT_GE(putter, 0);
    if (putter == 0) {
        int server = 0;
        int rc = putClipboardText("from a process that has ended", &server);
        // Exit code 3 tells a lost pid apart from exit code 1 for a failed put.
        if (write(ready[1], &server, sizeof server) != sizeof server) _exit(3);
        _exit(rc == 0 ? 0 : 1);
    }
    // With the parent's write end closed, read returns 0 rather than blocking if the child dies
    // before writing.
    close(ready[1]);
    int server = 0;
    ASSERT_EQ(read(ready[0], &server, sizeof server), (ssize_t)sizeof server);
    close(ready[0]);
    int status = -1;
    ASSERT_EQ(waitpid(putter, &status, 0), putter);
    // Status 0 means a normal exit with code 0, so the put worked and the pid arrived.
    ASSERT_EQ(status, 0);

    EXPECT_EQ(readClipboard(), "from a process that has ended");
    EXPECT_EQ(readClipboard(), "from a process that has ended") << "served more than once";
    ASSERT_TRUE(processRuns(server));
    takeClipboard("somebody else's text");
    EXPECT_TRUE(processEnds(server, 30.0)) << "the server must end once the clipboard is taken";
}

TEST_F(Clipboard, ServerEndsWithTheXServer) {
    int server = 0;
    ASSERT_EQ(putClipboardText("short-lived", &server), 0);
    ASSERT_TRUE(processRuns(server));
    x.stop();
    EXPECT_TRUE(processEnds(server, 30.0));
}

TEST_F(Clipboard, WithoutADisplayNothingIsTouched) {
    // DISPLAY is put back at the end; the EXPECTs before that do not return early, so the restore
    // still runs when one fails.
    std::string display = getenv("DISPLAY");
    unsetenv("DISPLAY");
    int server = 0;
    EXPECT_EQ(putClipboardText("nowhere", &server), -1);
    // The pid staying 0 shows that no server process was started.
    EXPECT_EQ(server, 0);
    setenv("DISPLAY", display.c_str(), 1);
}

// The exit path: messages through onMidiMessage, then closeMidiInputs.
TEST_F(Clipboard, SummaryOfTheMovedControllersAtClose) {
    // Known text goes in first, so an untouched clipboard can be told apart from an emptied one.
    takeClipboard("before");
    clearTables();
    closeMidiInputs();
    EXPECT_EQ(readClipboard(), "before") << "no message: the clipboard keeps its text";

    // Low byte 0xB0 is control change, then controller, then value: 0x400EB0 is 14 at 64 and
    // 0x7F02B0 is 2 at 127.
    for (uintptr_t message : {0x7F05B0u, 0x0005B0u, 0x400EB0u, 0x7F02B0u})  // 5 moved, then back to 0
        onMidiMessage(nullptr, MIM_DATA, 0, message, 0);
    closeMidiInputs();
    // Entries come in ascending controller order, not arrival order, with raw/128 at two decimals:
    // 127 gives 0.9921875, printed 0.99, and 5 is listed though it ended at 0 because it was
    // touched.
    EXPECT_EQ(readClipboard(), "2:0.99(127) 5:0.00(0) 14:0.50(64) ");
    EXPECT_STREQ(midiInput.controllerSummary, "2:0.99(127) 5:0.00(0) 14:0.50(64) ");
}

TEST_F(Clipboard, AllControllersReachTheClipboardInFull) {
    std::string expected;
    for (unsigned c = 0; c < kControllerCount; ++c) {
        // Shifts bind tighter than |, so this is 0xB0 | (c << 8) | (127 << 16).
        onMidiMessage(nullptr, MIM_DATA, 0, 0xB0 | c << 8 | 127u << 16, 0);
        expected += std::to_string(c) + ":0.99(127) ";
    }
    closeMidiInputs();
    // All 128 entries make 1682 characters, and the clipboard must carry them uncut.
    EXPECT_EQ(readClipboard(), expected);
}

}  // namespace
