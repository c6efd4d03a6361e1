// The silent output in real time: the clock keeps pace with the monotonic
// clock, never steps back while playing and stands still while paused; its
// readings lie on the line of its run's start and the rate. Loose bounds
// where a loaded machine delays the readings; none on the line, whose
// readings are judged against the moments they could have been taken.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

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

// The largest distance, in ms, of the stream's readings over `seconds` from
// the line through `lineFrame` at `lineNs` at the music's rate. Each reading
// is judged against the line between the clock reads either side of it, and
// only where those lie within 50 us; `judged` counts those.
double largestLineDistanceMs(AudioStream stream, int64_t lineNs, int64_t lineFrame, double seconds, int* judged) {
    const double framesPerNs = 44100.0 / 1e9;
    double largest = 0.0;
    *judged = 0;
    for (int64_t from = monotonicNanoseconds(); monotonicNanoseconds() - from < int64_t(seconds * 1e9);) {
        int64_t before = monotonicNanoseconds();
        double frame = double(audioChannelGetPosition(stream) / 4);
        int64_t after = monotonicNanoseconds();
        usleep(1000);
        if (after - before > 50000) continue;
        ++*judged;
        double lowest = double(lineFrame) + double(before - lineNs) * framesPerNs - 1.0;  // whole frames
        double highest = double(lineFrame) + double(after - lineNs) * framesPerNs;
        largest = std::max({largest, (lowest - frame) / 44.1, (frame - highest) / 44.1});
    }
    return largest;
}

// Waits up to 5 s for the stream to be read past `frame`.
bool movesPast(AudioStream stream, int64_t frame) {
    for (int64_t from = monotonicNanoseconds(); monotonicNanoseconds() - from < 5000000000;) {
        if (audioChannelGetPosition(stream) > frame * 4) return true;
        usleep(1000);
    }
    return false;
}

TEST(SilentOutput, ReadingsLieOnTheLineOfEachRun) {
    // The stream plays from frame 0 before the output opens, so the output's
    // first period, heard at the start of its first run, carries frame 0.
    std::string path = toneMp3({44100, 2, 3 * 44100});
    ASSERT_FALSE(path.empty());
    ErrorText error = "";
    AudioStream stream = audioStreamCreateFile(path.c_str(), error, sizeof error);
    ASSERT_NE(stream, 0u) << error;
    ASSERT_EQ(audioChannelPlay(stream, true), 0);
    ASSERT_EQ(audioInit(AudioOutputKind::Silent, error, sizeof error), 0) << error;
    ASSERT_TRUE(movesPast(stream, 0));
    int judged = 0;
    EXPECT_LE(largestLineDistanceMs(stream, silentOutputRunStartNs(), 0, 0.5, &judged), 0.1);
    EXPECT_GE(judged, 50);

    // A pause ends the run, however soon the resume follows: the next run
    // starts at the resume and carries on from the frame held.
    int64_t firstRun = silentOutputRunStartNs();
    ASSERT_EQ(audioPause(), 0);
    int64_t held = audioChannelGetPosition(stream) / 4;
    ASSERT_EQ(audioStart(), 0);
    ASSERT_TRUE(movesPast(stream, held));
    int64_t secondRun = silentOutputRunStartNs();
    EXPECT_NE(secondRun, firstRun);
    EXPECT_LE(largestLineDistanceMs(stream, secondRun, held, 0.5, &judged), 0.1);
    EXPECT_GE(judged, 50);
    audioFree();
}

}  // namespace
