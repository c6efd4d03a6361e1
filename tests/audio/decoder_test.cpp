// Whole-file decoding: exact gapless lengths, channel layout, and the
// one-line failures for files that cannot be played.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/error_text.h"
#include "mp3_fixture.h"
#include "platform/audio_decoder.h"

namespace {

// Root mean square of one channel over [from, to).
double channelRms(const DecodedMusic& music, int channel, int64_t from, int64_t to) {
    double sum = 0.0;
    for (int64_t i = from; i < to; ++i) {
        double value = music.samples[size_t(i * kMusicChannels + channel)];
        sum += value * value;
    }
    return std::sqrt(sum / double(to - from));
}

struct LengthCase {
    const char* rule;
    ToneFile tone;
};

TEST(Decoder, GaplessLengthIsTheSourceLength) {
    const LengthCase cases[] = {
        {"one second, stereo", {44100, 2, 44100}},
        {"not a whole number of mp3 frames", {44100, 2, 2 * 44100 + 123}},
        {"shorter than the encoder's delay and padding together", {44100, 2, 1500}},
        {"mono doubled to both channels", {44100, 1, 44100 + 777}},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.rule);
        std::string path = toneMp3(c.tone);
        ASSERT_FALSE(path.empty()) << "lame could not encode the fixture";
        DecodedMusic music;
        ErrorText error = "";
        ASSERT_EQ(decodeMusicFile(path.c_str(), &music, error, sizeof error), 0) << error;
        EXPECT_EQ(music.frames, c.tone.frames);
        EXPECT_EQ(music.samples.size(), size_t(music.frames) * kMusicChannels);
    }
}

TEST(Decoder, ChannelsKeepTheirSignals) {
    // Stereo: left 441 Hz at 8000, right 882 Hz at 4000 (RMS 5657 and 2828,
    // within the encoder's 10%).
    // Mono: the one channel on both sides.
    std::string stereo = toneMp3({44100, 2, 44100});
    std::string mono = toneMp3({44100, 1, 44100 + 777});
    ASSERT_FALSE(stereo.empty());
    ASSERT_FALSE(mono.empty());
    DecodedMusic music;
    ErrorText error = "";
    ASSERT_EQ(decodeMusicFile(stereo.c_str(), &music, error, sizeof error), 0) << error;
    EXPECT_NEAR(channelRms(music, 0, 4410, 40000), 5657.0, 566.0);
    EXPECT_NEAR(channelRms(music, 1, 4410, 40000), 2828.0, 283.0);

    ASSERT_EQ(decodeMusicFile(mono.c_str(), &music, error, sizeof error), 0) << error;
    EXPECT_NEAR(channelRms(music, 0, 4410, 40000), 5657.0, 566.0);
    for (int64_t i = 0; i < music.frames; ++i) {
        ASSERT_EQ(music.samples[size_t(2 * i)], music.samples[size_t(2 * i + 1)]) << "frame " << i;
    }
}

TEST(Decoder, OtherRatesArriveAt44100) {
    // Resampled by the decoder: the length scales with the rate, to within a
    // few frames of the resampler's edges.
    std::string path = toneMp3({48000, 2, 48000});
    ASSERT_FALSE(path.empty());
    DecodedMusic music;
    ErrorText error = "";
    ASSERT_EQ(decodeMusicFile(path.c_str(), &music, error, sizeof error), 0) << error;
    EXPECT_NEAR(double(music.frames), 44100.0, 64.0);
    EXPECT_NEAR(channelRms(music, 0, 4410, 40000), 5657.0, 566.0);
}

TEST(Decoder, UnplayableFilesFailWithOneLine) {
    std::string noise;
    for (int i = 0; i < 20000; ++i) noise.push_back(char((i * 7919 + (i >> 3) * 104729) & 0xff));
    struct Case {
        const char* rule;
        std::string path;
    } cases[] = {
        {"missing", fixtureDir() + "/no-such-music.mp3"},
        {"empty", fixtureFile("empty.mp3", "")},
        {"text", fixtureFile("text.mp3", std::string(4000, 'x') + "\nthis is not music\n")},
        {"noise", fixtureFile("noise.mp3", noise)},
        {"a directory", fixtureDir()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_FALSE(c.path.empty());
        DecodedMusic music;
        music.frames = 99;
        ErrorText error = "";
        EXPECT_EQ(decodeMusicFile(c.path.c_str(), &music, error, sizeof error), -1);
        EXPECT_EQ(music.frames, 0);
        EXPECT_TRUE(music.samples.empty());
        EXPECT_NE(strstr(error, c.path.c_str()), nullptr) << error;
        EXPECT_EQ(strchr(error, '\n'), nullptr) << error;
    }
}

}  // namespace
