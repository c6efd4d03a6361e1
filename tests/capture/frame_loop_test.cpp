// The capture's frame loop with stand-ins for the renderer and the read-back
// ring, and a pipe read by a thread of the test in place of ffmpeg: which
// frames reach the pipe, whole and in order, when a frame cannot be read back
// or written at a chosen point. Part of the ThreadSanitizer stage.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "capture/frame_loop.h"
#include "capture/frame_times.h"

namespace {

// Larger than a pipe holds, so a frame counts as written only once the
// reader took all of it.
const size_t kFrameBytes = 256 * 1024;

// The stand-in ring: two slots, each holding the frame read into it, filled
// with that frame's number; the map of one chosen frame fails.
struct FakeRing {
    std::vector<double> drawTimes;
    int slotFrame[2];
    bool mapped[2];
    std::vector<unsigned char> pixels[2];
    int failMapAt;
    int faults;  // reads into a slot whose pixels were out, unmaps of slots not mapped
};

FakeRing ring;

void fakeDraw(double seconds) { ring.drawTimes.push_back(seconds); }

void fakeRead(int slot) {
    if (ring.mapped[slot]) ++ring.faults;  // would overwrite pixels the writer may still be reading
    ring.slotFrame[slot] = (int)ring.drawTimes.size() - 1;
    ring.pixels[slot].assign(kFrameBytes, (unsigned char)ring.slotFrame[slot]);
}

const void* fakeMap(int slot) {
    if (ring.slotFrame[slot] == ring.failMapAt) return nullptr;
    ring.mapped[slot] = true;
    return ring.pixels[slot].data();
}

void fakeUnmap(int slot) {
    if (!ring.mapped[slot]) ++ring.faults;
    ring.mapped[slot] = false;
}

// Reads whole frames until `limit` were read or the pipe ends, then closes
// its end; the number each frame carried, in the order they came.
void readFrames(int fd, int limit, std::vector<int>* frames) {
    std::vector<unsigned char> frame(kFrameBytes);
    while ((int)frames->size() < limit) {
        size_t got = 0;
        while (got < kFrameBytes) {
            ssize_t n = read(fd, frame.data() + got, kFrameBytes - got);
            if (n <= 0) break;
            got += (size_t)n;
        }
        if (got < kFrameBytes) break;
        frames->push_back(frame[0]);
    }
    close(fd);
}

TEST(CaptureFrameLoop, FramesReachThePipeWholeInOrderAndStopAtTheFirstThatFails) {
    signal(SIGPIPE, SIG_IGN);  // as the capture does: a gone reader fails the write
    struct Case {
        const char* name;
        int total;
        int firstFrame;  // of the stretch ("-frames")
        int failMapAt;   // the frame whose read-back cannot be mapped; -1: none
        int readLimit;   // frames the stand-in for ffmpeg takes before it goes away
        int written;
        FrameFailure failure;
    } cases[] = {
        {"every frame", 5, 0, -1, INT_MAX, 5, FrameFailure::None},
        {"a single frame", 1, 0, -1, INT_MAX, 1, FrameFailure::None},
        {"a part of the stretch", 4, 37, -1, INT_MAX, 4, FrameFailure::None},
        {"read-back fails mid-way", 5, 0, 2, INT_MAX, 2, FrameFailure::ReadBack},
        {"read-back of the first frame fails", 5, 0, 0, INT_MAX, 0, FrameFailure::ReadBack},
        {"read-back of the last frame fails", 5, 0, 4, INT_MAX, 4, FrameFailure::ReadBack},
        {"write fails mid-way", 5, 0, -1, 2, 2, FrameFailure::Write},
        {"write of the last frame fails", 5, 0, -1, 4, 4, FrameFailure::Write},
    };
    CaptureOptions options = {"out.mp4", 7, 16, 16};
    options.fromSeconds = 1.5;
    const FrameSteps steps = {fakeDraw, fakeRead, fakeMap, fakeUnmap, kFrameBytes};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.firstFrame = c.firstFrame;
        ring = FakeRing();
        ring.slotFrame[0] = ring.slotFrame[1] = -1;
        ring.failMapAt = c.failMapAt;
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        std::vector<int> received;
        std::thread reader(readFrames, fds[0], c.readLimit, &received);
        CaptureSession session;
        session.pipe.pid = 0;
        session.pipe.input = fds[1];
        session.pipe.log = -1;
        session.pipe.file = -1;

        const FrameTally tally = drawCaptureFrames(options, c.total, steps, &session);
        close(fds[1]);
        reader.join();

        EXPECT_EQ(tally.total, c.total);
        EXPECT_EQ(tally.written, c.written);
        EXPECT_EQ(tally.failure, c.failure);
        EXPECT_EQ(tally.failedFrame, c.failure == FrameFailure::None ? -1 : c.written);
        std::vector<int> expected;
        for (int i = 0; i < c.written; ++i) expected.push_back(i);
        EXPECT_EQ(received, expected) << "frames whole, in order, none after the one that failed";
        EXPECT_EQ(ring.faults, 0) << "a slot was read into while the writer held it, or unmapped twice";
        EXPECT_FALSE(ring.mapped[0] || ring.mapped[1]) << "a slot is left mapped";
        // The i-th frame drawn at its time in the stretch; a frame drawn when
        // its slot's last write failed is never read back.
        EXPECT_GE((int)ring.drawTimes.size(), tally.drawn);
        for (size_t i = 0; i < ring.drawTimes.size(); ++i)
            EXPECT_EQ(ring.drawTimes[i], captureFrameTime(options, c.firstFrame + (int)i)) << i;
    }
}

}  // namespace
