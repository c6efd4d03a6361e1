// The Track Window's waveform: decoded on its own thread from a real mp3,
// read by the test's thread while it grows (the ThreadSanitizer build runs
// this too).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "analysis/music_envelope.h"
#include "mp3_fixture.h"

namespace {

// Polls until the worker has ended; false after a generous bound.
bool waitFinished(const MusicEnvelope& envelope) {
    for (int i = 0; i < 3000 && !envelope.finished(); ++i) {
        // Reading while the worker writes is the point of the design: look at what is ready.
        float low = 0, high = 0;
        envelope.range(0.0, 1000.0, &low, &high);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return envelope.finished();
}

TEST(MusicEnvelope, MinAndMaxOfBothChannelsOverTheWholePiece) {
    const ToneFile tone = {44100, 2, 44100 * 2 + 1000};
    const std::string path = toneMp3(tone);
    ASSERT_FALSE(path.empty());
    MusicEnvelope envelope;
    float low = 0, high = 0;
    EXPECT_FALSE(envelope.range(0.0, 1.0, &low, &high)) << "nothing before the start";
    envelope.start(path);
    ASSERT_TRUE(waitFinished(envelope));
    EXPECT_EQ(envelope.totalPairs(), (tone.frames + kEnvelopeFrames - 1) / kEnvelopeFrames);
    EXPECT_EQ(envelope.readyPairs(), envelope.totalPairs());

    // The left channel's tone (amplitude 8000) is the louder one.
    struct Span {
        double from, to;
    };
    const Span spans[] = {{0.5, 1.5}, {1.0, 1.01}, {0.25, 0.2501}, {1.9, 2.0}};
    for (const Span& s : spans) {
        ASSERT_TRUE(envelope.range(s.from, s.to, &low, &high)) << s.from;
        EXPECT_NEAR(high, 8000 / 32768.0, 1500 / 32768.0) << s.from;
        EXPECT_NEAR(low, -8000 / 32768.0, 1500 / 32768.0) << s.from;
    }
    EXPECT_FALSE(envelope.range(2.1, 3.0, &low, &high)) << "past the end";
    EXPECT_FALSE(envelope.range(-2.0, -1.0, &low, &high)) << "before the start";
}

TEST(MusicEnvelope, AMissingFileEndsWithNothingToShow) {
    MusicEnvelope envelope;
    envelope.start(fixtureDir() + "/no-such-music.mp3");
    ASSERT_TRUE(waitFinished(envelope));
    float low = 0, high = 0;
    EXPECT_EQ(envelope.totalPairs(), 0);
    EXPECT_FALSE(envelope.range(0.0, 1.0, &low, &high));
}

// Stopped once the first pairs are ready, a minute of music is left
// unfinished: a stop that were ignored would let the worker read it all.
TEST(MusicEnvelope, StopEndsTheWorkerPartWayAndKeepsWhatIsReady) {
    const ToneFile tone = {44100, 2, 44100 * 60};
    const std::string path = toneMp3(tone);
    ASSERT_FALSE(path.empty());
    const int64_t wholePiece = (tone.frames + kEnvelopeFrames - 1) / kEnvelopeFrames;
    MusicEnvelope envelope;
    envelope.start(path);
    envelope.start(path);  // a second start does nothing
    for (int i = 0; i < 60000 && envelope.readyPairs() == 0 && !envelope.finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(envelope.readyPairs(), 0) << "the worker never began";
    envelope.stop();
    EXPECT_TRUE(envelope.finished());
    EXPECT_EQ(envelope.totalPairs(), wholePiece);
    EXPECT_LT(envelope.readyPairs(), wholePiece) << "the worker read the whole piece after the stop";
    float low = 0, high = 0;
    EXPECT_TRUE(envelope.range(0.0, 0.001, &low, &high)) << "what was ready stays readable";
}

TEST(MusicEnvelope, NothingStartsAfterAStop) {
    const std::string path = toneMp3({44100, 2, 44100});
    ASSERT_FALSE(path.empty());
    MusicEnvelope envelope;
    envelope.stop();
    envelope.start(path);
    envelope.stop();
    EXPECT_FALSE(envelope.finished()) << "no worker ran";
    EXPECT_EQ(envelope.totalPairs(), 0);
}

}  // namespace
