// The capture's run record ended at once, as the lost display ends it: the
// writer thread may be in the middle of a frame, blocked on a pipe whose
// reader takes nothing. No display and no ffmpeg: a child that never reads
// stands in for it. Part of the ThreadSanitizer stage.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "capture/capture_session.h"

extern char** environ;

namespace {

// A pipe into a child that never reads, made to look like a running ffmpeg:
// its writes block once the pipe's buffer is full. The temporary file is
// real, so that its removal shows.
bool openStalledPipe(VideoPipe* pipe, const std::string& temporaryPath) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    char sleepName[] = "sleep";
    char seconds[] = "600";
    char* argv[] = {sleepName, seconds, nullptr};
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, "sleep", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (failed != 0) {
        close(fds[1]);
        return false;
    }
    pipe->pid = pid;
    pipe->input = fds[1];
    pipe->log = -1;
    pipe->file = open(temporaryPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    pipe->temporaryPath = temporaryPath;
    pipe->outputPath = temporaryPath + ".mp4";
    return pipe->file >= 0;
}

// Abandoned while the writer is blocked in the middle of a frame: the writer
// has ended before the pipe is closed (nothing reads the descriptor as it is
// closed and perhaps reused), the stand-in for ffmpeg is gone and so is the
// temporary file. Under ThreadSanitizer a close racing the writer's read of
// the descriptor is a reported race.
TEST(CaptureSession, AbandonedMidFrameTheWriterEndsBeforeThePipeCloses) {
    signal(SIGPIPE, SIG_IGN);  // as the capture does
    char folder[] = "/tmp/pd-capture-session-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string temporary = std::string(folder) + "/.out.mp4.part";

    static CaptureSession session;
    ASSERT_TRUE(openStalledPipe(&session.pipe, temporary));
    const pid_t reader = session.pipe.pid;
    // Far more than a pipe holds: the write cannot finish while nothing reads.
    const std::vector<unsigned char> frame(8 << 20, 0x80);
    startFrameWriter(&session.writer, &session.pipe, frame.size());
    ASSERT_TRUE(waitForFrameWriter(&session.writer));
    handFrameOver(&session.writer, frame.data());

    abandonCaptureSession(&session);

    const bool writerEnded = !session.writer.thread.joinable();
    if (!writerEnded) stopFrameWriter(&session.writer);  // the fault: it outlived the pipe
    EXPECT_TRUE(writerEnded) << "the writer still ran when the pipe was closed";
    EXPECT_EQ(session.pipe.input, -1);
    EXPECT_EQ(session.pipe.pid, 0);
    EXPECT_EQ(session.pipe.file, -1);
    EXPECT_NE(kill(reader, 0), 0) << "the stand-in for ffmpeg still runs";
    EXPECT_NE(access(temporary.c_str(), F_OK), 0) << "the temporary file is left";
    rmdir(folder);
}

}  // namespace
