// The music layer's library operations on a real mp3, with an output the test
// drives itself: conversions, exact seeks, the data handed out, pause and
// resume, and the answers for a stream that is not there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <vector>

#include "common/error_text.h"
#include "mp3_fixture.h"
#include "platform/audio_stream.h"

namespace {

// Each frame is two 16-bit samples, so one frame is 4 bytes. The stream is 3 × 44100 + 5 = 132305
// frames, which is 529220 bytes. The extra 5 frames put the end off a whole second.
const ToneFile kTone = {44100, 2, 3 * 44100 + 5};

class AudioStreamTest : public ::testing::Test {
protected:
    // The reference is the decoder's own output from the start, not the source WAV, so these tests
    // compare the stream against that decoder. The Manual output renders only when the test calls
    // renderAudioOutputManually.
    void SetUp() override {
        path = toneMp3(kTone);
        ASSERT_FALSE(path.empty()) << "lame could not encode the fixture";
        reference = decodeFromStart(path);
        ASSERT_EQ(reference.size(), size_t(kTone.frames) * 2);
        ErrorText error = "";
        // The library is set up before the stream is created from the fixture path.
        ASSERT_EQ(audioInit(AudioOutputKind::Manual, error, sizeof error), 0) << error;
        stream = audioStreamCreateFile(path.c_str(), error, sizeof error);
        ASSERT_NE(stream, 0u) << error;
    }
    // Pairs with the audioInit in SetUp.
    void TearDown() override { audioFree(); }

    // One period from the output; true when it matches the reference from `frame` on
    // (silence past the end).
    bool periodMatches(int64_t frame) {
        // The buffer is prefilled with 12345 so that any sample the render leaves unwritten shows
        // as a mismatch rather than passing as silence.
        std::vector<int16_t> out(size_t(audioOutputPeriodFrames()) * 2, 12345);
        renderAudioOutputManually(out.data(), audioOutputPeriodFrames());
        for (int i = 0; i < audioOutputPeriodFrames(); ++i) {
            int64_t at = frame + i;
            for (int channel = 0; channel < 2; ++channel) {
                // Frames at or past kTone.frames (132305) must come out as 0. A period that starts
                // near the end is part music and part silence.
                int16_t expected = at < kTone.frames ? reference[size_t(at * 2 + channel)] : 0;
                if (out[size_t(i * 2 + channel)] != expected) return false;
            }
        }
        return true;
    }

    std::string path;
    std::vector<int16_t> reference;
    AudioStream stream = 0;
};

TEST_F(AudioStreamTest, LengthIsTheDecodedLengthInBytes) {
    // 132305 frames × 4 = 529220 bytes.
    EXPECT_EQ(audioChannelGetLength(stream), kTone.frames * 4);
    EXPECT_EQ(audioChannelGetPosition(stream), 0);
}

TEST_F(AudioStreamTest, BytesAndSecondsConvertExactly) {
    struct Case {
        double seconds;
        int64_t bytes;
    } exact[] = {
        {0.0, 0}, {1.0, 176400}, {0.5, 88200}, {2.25, 396900}, {1.0 / 44100.0, 4}, {183.5, 32369400},
    };
    for (const Case& c : exact) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(audioChannelSeconds2Bytes(stream, c.seconds), c.bytes);
        EXPECT_EQ(audioChannelBytes2Seconds(stream, c.bytes), c.seconds);
    }
    struct Rounded {
        const char* rule;
        double seconds;
        int64_t bytes;
    } rounded[] = {
        {"a float keyframe time lands on its nearest frame", double(12.34f), 544194 * 4},
        {"just under a frame rounds up", 0.99 / 44100.0, 4},
        {"just under half a frame rounds down", 0.49 / 44100.0, 0},
        {"negative times convert as they are", -1.0, -176400},
        {"not a number converts to 0", std::nan(""), 0},
    };
    for (const Rounded& c : rounded) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(audioChannelSeconds2Bytes(stream, c.seconds), c.bytes);
    }
    // Every frame's byte offset survives the round trip through seconds.
    for (int64_t frame = 0; frame < 3 * 44100; frame += 997) {
        double seconds = audioChannelBytes2Seconds(stream, frame * 4);
        ASSERT_EQ(audioChannelSeconds2Bytes(stream, seconds), frame * 4) << "frame " << frame;
    }
}

TEST_F(AudioStreamTest, SeekThenReadReturnsTheTargetAndPlaysFromIt) {
    struct Case {
        const char* rule;
        int64_t bytes;
        int64_t expected;
    } cases[] = {
        {"inside", 88200, 88200},
        {"a single frame in", 4, 4},
        {"the middle of a frame floors to it", 4 * 1000 + 3, 4 * 1000},
        {"backwards", 40, 40},
        {"negative means 0", -176400, 0},
        {"past the end means the end", 1000000000, kTone.frames * 4},
        {"the last frame", kTone.frames * 4 - 4, kTone.frames * 4 - 4},
    };
    // The cases run once stopped and then again while playing. In the playing pass, each seek is
    // followed by one rendered period.
    for (bool playing : {false, true}) {
        if (playing) {
            ASSERT_EQ(audioChannelPlay(stream, true), 0);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.rule) + (playing ? ", playing" : ", stopped"));
            // A byte position inside a frame floors: 4003 bytes gives frame 1000 (4000 bytes).
            // Seconds round to the nearest frame instead.
            ASSERT_EQ(audioChannelSetPosition(stream, c.bytes), 0);
            EXPECT_EQ(audioChannelGetPosition(stream), c.expected);
            // Reading the position must not change it.
            EXPECT_EQ(audioChannelGetPosition(stream), c.expected) << "a second read";
            if (playing) {
                // For "past the end" this is frame 132305, so the whole period must be silent.
                EXPECT_TRUE(periodMatches(c.expected / 4)) << "the data from the target on";
            }
        }
    }
}

TEST_F(AudioStreamTest, PlaysTheWholeStreamInOrderThenSilence) {
    ASSERT_EQ(audioChannelPlay(stream, true), 0);
    int64_t previous = 0;
    // The loop runs three periods past the end, so the final periods check that silence follows
    // the music.
    for (int64_t frame = 0; frame < kTone.frames + 3 * audioOutputPeriodFrames();
         frame += audioOutputPeriodFrames()) {
        ASSERT_TRUE(periodMatches(frame)) << "period at frame " << frame;
        int64_t position = audioChannelGetPosition(stream);
        ASSERT_GE(position, previous);
        // The heard position never runs ahead of the bytes handed to the output.
        ASSERT_LE(position, audioChannelGetDelivered(stream));
        previous = position;
    }
    // Delivery stops at the stream's length even after the extra periods.
    EXPECT_EQ(audioChannelGetDelivered(stream), kTone.frames * 4);
    // The last period is heard about a period after it was asked for; a slow
    // (sanitised, busy) machine may take far longer, so wait with a bound.
    for (int waited = 0; waited < 2000 && audioChannelGetPosition(stream) < kTone.frames * 4; ++waited) usleep(1000);
    EXPECT_EQ(audioChannelGetPosition(stream), kTone.frames * 4);
}

TEST_F(AudioStreamTest, PauseHoldsThePositionAndResumesFromIt) {
    ASSERT_EQ(audioChannelPlay(stream, true), 0);
    // 40000 bytes is frame 10000.
    ASSERT_EQ(audioChannelSetPosition(stream, 4 * 10000), 0);
    ASSERT_TRUE(periodMatches(10000));
    // About 5 ms (roughly 220 frames) passes, so part of the rendered period counts as heard
    // before the pause.
    usleep(5000);
    ASSERT_EQ(audioPause(), 0);
    int64_t held = audioChannelGetPosition(stream);
    EXPECT_GT(held, 4 * 10000) << "some of the period was heard";
    EXPECT_LE(held, 4 * (10000 + audioOutputPeriodFrames()));
    // 30 ms of pause must not move the position.
    usleep(30000);
    // The buffer is prefilled with 1 so the check proves the paused output wrote zeros.
    std::vector<int16_t> out(size_t(audioOutputPeriodFrames()) * 2, 1);
    renderAudioOutputManually(out.data(), audioOutputPeriodFrames());
    EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0)) << "a paused output is silent";
    EXPECT_EQ(audioChannelGetPosition(stream), held);

    ASSERT_EQ(audioStart(), 0);
    EXPECT_EQ(audioChannelGetPosition(stream), held) << "not heard again yet";
    // Playback resumes at the frame heard at the pause, not after the period already handed out.
    // The part rendered but not yet heard comes again.
    EXPECT_TRUE(periodMatches(held / 4)) << "playback goes on from the frame heard at the pause";
    usleep(5000);
    EXPECT_GT(audioChannelGetPosition(stream), held);
}

TEST_F(AudioStreamTest, AStreamThatIsNotThereAnswersMinusOne) {
    ErrorText error = "";
    // A second stream is created from the same file, then an open of a missing file fails.
    AudioStream replacement = audioStreamCreateFile(path.c_str(), error, sizeof error);
    ASSERT_NE(replacement, 0u);
    AudioStream missing = audioStreamCreateFile("no/such/music.mp3", error, sizeof error);
    EXPECT_EQ(missing, 0u);
    // After the failed open, the handle 0, the first stream and the replacement must all answer -1
    // on every call.
    for (AudioStream gone : {AudioStream(0), stream, replacement}) {
        SCOPED_TRACE(gone);
        EXPECT_EQ(audioChannelGetLength(gone), -1);
        EXPECT_EQ(audioChannelGetPosition(gone), -1);
        EXPECT_EQ(audioChannelSetPosition(gone, 0), -1);
        EXPECT_EQ(audioChannelPlay(gone, true), -1);
        EXPECT_EQ(audioChannelSeconds2Bytes(gone, 1.0), -1);
        EXPECT_EQ(audioChannelBytes2Seconds(gone, 4), -1.0);
    }
    std::vector<int16_t> out(size_t(audioOutputPeriodFrames()) * 2, 1);
    renderAudioOutputManually(out.data(), audioOutputPeriodFrames());
    // With no stream answering, a rendered period is all zeros.
    EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0)) << "no stream plays silence";
}

}  // namespace
