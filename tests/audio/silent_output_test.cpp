// The silent output in real time: the clock keeps pace with the monotonic
// clock, never steps back while playing and stands still while paused.
// Loose bounds: a loaded machine delays the readings, not the clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include "common/error_text.h"
#include "mp3_fixture.h"
#include "platform/audio_clock.h"
#include "platform/audio_stream.h"

namespace {

TEST(SilentOutput, KeepsTimeNeverStepsBackAndHoldsWhilePaused) {
    std::string path = toneMp3({44100, 2, 3 * 44100 + 5});
    ASSERT_FALSE(path.empty());
    ErrorText error = "";
    ASSERT_EQ(audioInit(AudioOutputKind::Silent, error, sizeof error), 0) << error;
    EXPECT_STREQ(audioOutputName(), "silent");
    AudioStream stream = audioStreamCreateFile(path.c_str(), error, sizeof error);
    ASSERT_NE(stream, 0u) << error;
    ASSERT_EQ(audioChannelPlay(stream, true), 0);

    const int64_t start = monotonicNanoseconds();
    int64_t previous = 0;
    int64_t backwardSteps = 0;
    int64_t firstAt = 0;
    int64_t firstBytes = -1;
    int64_t now = start;
    int64_t bytes = 0;
    while ((now = monotonicNanoseconds()) - start < 1500000000) {
        bytes = audioChannelGetPosition(stream);
        if (bytes < previous) ++backwardSteps;
        previous = bytes;
        if (firstBytes < 0 && now - start > 300000000) {
            firstAt = now;
            firstBytes = bytes;
        }
        usleep(1000);
    }
    EXPECT_EQ(backwardSteps, 0);
    double heardSeconds = double(bytes - firstBytes) / 176400.0;
    double elapsedSeconds = double(now - firstAt) / 1e9;
    EXPECT_NEAR(heardSeconds / elapsedSeconds, 1.0, 0.1);

    // A seek while playing reads back exactly, then moves on from there.
    const int64_t target = 4 * 30000;
    ASSERT_EQ(audioChannelSetPosition(stream, target), 0);
    EXPECT_EQ(audioChannelGetPosition(stream), target);
    int64_t seekedAt = monotonicNanoseconds();
    while (audioChannelGetPosition(stream) == target && monotonicNanoseconds() - seekedAt < 5000000000) {
        usleep(1000);
    }
    EXPECT_GT(audioChannelGetPosition(stream), target);
    EXPECT_LT(audioChannelGetPosition(stream), target + 4 * 44100) << "from the target, not from before";

    ASSERT_EQ(audioPause(), 0);
    int64_t held = audioChannelGetPosition(stream);
    usleep(100000);
    EXPECT_EQ(audioChannelGetPosition(stream), held);

    ASSERT_EQ(audioStart(), 0);
    int64_t waitedFrom = monotonicNanoseconds();
    while (audioChannelGetPosition(stream) == held && monotonicNanoseconds() - waitedFrom < 5000000000) {
        usleep(1000);
    }
    EXPECT_GT(audioChannelGetPosition(stream), held) << "runs again after a start";
    audioFree();
}

}  // namespace
