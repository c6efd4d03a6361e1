// How a capture ends after fewer frames than asked were written, with the
// real ffmpeg in a scratch folder: the status, the one message, an existing
// output untouched, and where the frames written went.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "capture/capture_finish.h"
#include "common/error_text.h"
#include "harness.h"

namespace {

const int kSize = 32;

std::vector<std::string> without(std::vector<std::string> names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) names.erase(names.begin() + (long)i);
    }
    return names;
}

int decodedFrames(const std::string& file) {
    std::string out;
    e2e::runCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                     "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1", file},
                    &out);
    return std::atoi(out.c_str());
}

TEST(CaptureFinish, FewerFramesThanAskedFailAndNeverReplaceTheOutput) {
    enum class Ffmpeg { Running, Killed };
    struct Case {
        const char* name;
        bool outputExists;
        int written;  // of 6
        FrameFailure failure;
        Ffmpeg ffmpeg;
        int status;
        const char* message;
        const char* kept;  // the file holding the frames written; null: none
    } cases[] = {
        {"read-back failed, output there", true, 3, FrameFailure::ReadBack, Ffmpeg::Running, 1,
         "capture: only 3 of 6 frames written: frame 4 could not be read back from the graphics driver; \"out.mp4\" "
         "is left as it was, \"out.partial.mp4\" holds them\n",
         "out.partial.mp4"},
        {"write failed, no output yet", false, 3, FrameFailure::Write, Ffmpeg::Running, 1,
         "capture: only 3 of 6 frames written: ffmpeg stopped taking frames at frame 4; \"out.partial.mp4\" holds "
         "them\n",
         "out.partial.mp4"},
        {"ffmpeg gone", true, 3, FrameFailure::Write, Ffmpeg::Killed, 1,
         "capture: only 3 of 6 frames written: ffmpeg stopped taking frames at frame 4; nothing kept: ffmpeg was "
         "ended by signal 9 while writing \"out.mp4\"\n",
         nullptr},
        {"no frame written", true, 0, FrameFailure::ReadBack, Ffmpeg::Running, 1,
         "capture: 0 of 6 frames written: frame 1 could not be read back from the graphics driver; nothing written\n",
         nullptr},
        {"every frame written", true, 6, FrameFailure::None, Ffmpeg::Running, 0,
         "capture: 6 frames at 10 frames/s, 32 x 32, written to \"out.mp4\"\n", "out.mp4"},
    };
    signal(SIGPIPE, SIG_IGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Scratch s(2.0);
        ASSERT_TRUE(s.ok()) << s.error();
        if (c.outputExists) s.write("out.mp4", "an earlier video");
        const std::vector<std::string> before = s.list();
        ASSERT_EQ(chdir(s.dir().c_str()), 0);

        CaptureOptions options = {"out.mp4", 10, kSize, kSize};
        CaptureSession session;
        ErrorText error = "";
        ASSERT_EQ(openVideoPipe(&session.pipe, {kSize, kSize, 10, "music.mp3", "out.mp4"}, error, sizeof error), 0)
            << error;
        const std::vector<unsigned char> frame((size_t)kSize * kSize * 4, 0x40);
        for (int k = 0; k < c.written; ++k) ASSERT_EQ(writeVideoFrame(&session.pipe, frame.data(), frame.size()), 0);
        if (c.ffmpeg == Ffmpeg::Killed) kill(session.pipe.pid, SIGKILL);
        FrameTally tally;
        tally.total = 6;
        tally.drawn = c.written + 1;
        tally.written = c.written;
        tally.failure = c.failure;
        tally.failedFrame = c.failure == FrameFailure::None ? -1 : c.written;

        testing::internal::CaptureStderr();
        const int status = finishCapture(&session, options, tally);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(chdir("/"), 0);

        EXPECT_EQ(status, c.status);
        EXPECT_EQ(said, c.message);
        std::vector<std::string> after = s.list();
        if (c.kept && std::string(c.kept) != "out.mp4") {
            EXPECT_EQ(decodedFrames(s.path(c.kept)), c.written);
            after = without(after, c.kept);
        }
        if (c.status == 0) {
            EXPECT_EQ(decodedFrames(s.path("out.mp4")), 6);
            EXPECT_EQ(without(after, "out.mp4"), without(before, "out.mp4"));
        } else {
            EXPECT_EQ(after, before) << "nothing else new, no temporary file left";
            EXPECT_TRUE(s.read("out.mp4") == (c.outputExists ? "an earlier video" : "")) << "the output was touched";
        }
    }
}

}  // namespace
