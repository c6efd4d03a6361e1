// Streaming decoding: exact gapless lengths, channel layout, reads from any
// frame that match a decode from the start, damaged files that play up to
// the damage, and the one-line failures for files that cannot be played.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/error_text.h"
#include "mp3_fixture.h"
#include "platform/audio_decoder.h"

namespace {

// Root mean square of one channel over frames [from, to).
double channelRms(const std::vector<int16_t>& samples, int channel, int64_t from, int64_t to) {
    double sum = 0.0;
    for (int64_t i = from; i < to; ++i) {
        double value = samples[size_t(i * kMusicChannels + channel)];
        sum += value * value;
    }
    return std::sqrt(sum / double(to - from));
}

// Opens `path` or fails the test.
MusicDecoder* openOrFail(const std::string& path) {
    MusicDecoder* decoder = nullptr;
    ErrorText error = "";
    EXPECT_EQ(openMusicDecoder(path.c_str(), &decoder, error, sizeof error), 0) << error;
    return decoder;
}

// True when `frames` frames read from `first` equal `reference` there.
bool readMatches(MusicDecoder* decoder, const std::vector<int16_t>& reference, int64_t first, int64_t frames) {
    std::vector<int16_t> out(size_t(frames) * kMusicChannels, 12345);
    int64_t total = int64_t(reference.size()) / kMusicChannels;
    int64_t expected = total - first < frames ? total - first : frames;
    if (readMusicFrames(decoder, first, out.data(), frames) != expected) return false;
    return std::equal(out.begin(), out.begin() + expected * kMusicChannels,
                      reference.begin() + first * kMusicChannels);
}

TEST(Decoder, GaplessLengthIsTheSourceLength) {
    struct Case {
        const char* rule;
        ToneFile tone;
    } cases[] = {
        {"one second, stereo", {44100, 2, 44100}},
        {"not a whole number of mp3 frames", {44100, 2, 2 * 44100 + 123}},
        {"shorter than the encoder's delay and padding together", {44100, 2, 1500}},
        {"mono doubled to both channels", {44100, 1, 44100 + 777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        std::string path = toneMp3(c.tone);
        ASSERT_FALSE(path.empty()) << "lame could not encode the fixture";
        MusicDecoder* decoder = openOrFail(path);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(musicDecoderFrames(decoder), c.tone.frames);
        std::vector<int16_t> out(size_t(c.tone.frames + 100) * kMusicChannels);
        EXPECT_EQ(readMusicFrames(decoder, 0, out.data(), c.tone.frames + 100), c.tone.frames);
        EXPECT_EQ(readMusicFrames(decoder, c.tone.frames, out.data(), 10), 0) << "nothing past the end";
        closeMusicDecoder(decoder);
    }
}

TEST(Decoder, ChannelsKeepTheirSignals) {
    // Stereo: left 441 Hz at 8000, right 882 Hz at 4000 (RMS 5657 and 2828,
    // within the encoder's 10%). Mono: the one channel on both sides.
    std::vector<int16_t> stereo = decodeFromStart(toneMp3({44100, 2, 44100}));
    std::vector<int16_t> mono = decodeFromStart(toneMp3({44100, 1, 44100 + 777}));
    ASSERT_EQ(stereo.size(), size_t(44100 * 2));
    ASSERT_EQ(mono.size(), size_t((44100 + 777) * 2));
    EXPECT_NEAR(channelRms(stereo, 0, 4410, 40000), 5657.0, 566.0);
    EXPECT_NEAR(channelRms(stereo, 1, 4410, 40000), 2828.0, 283.0);
    EXPECT_NEAR(channelRms(mono, 0, 4410, 40000), 5657.0, 566.0);
    for (size_t i = 0; i < mono.size(); i += 2) ASSERT_EQ(mono[i], mono[i + 1]) << "frame " << i / 2;
}

TEST(Decoder, OtherRatesArriveAt44100) {
    // Resampled by the decoder: the length scales with the rate, to within a
    // few frames of the resampler's edges.
    std::vector<int16_t> samples = decodeFromStart(toneMp3({48000, 2, 48000}));
    EXPECT_NEAR(double(samples.size() / 2), 44100.0, 64.0);
    ASSERT_GT(samples.size(), size_t(40000 * 2));
    EXPECT_NEAR(channelRms(samples, 0, 4410, 40000), 5657.0, 566.0);
}

TEST(Decoder, ReadsFromAnyFrameMatchADecodeFromTheStart) {
    const ToneFile tone = {44100, 2, 5 * 44100 + 321};
    std::string path = toneMp3(tone);
    std::vector<int16_t> reference = decodeFromStart(path);
    ASSERT_EQ(reference.size(), size_t(tone.frames) * 2);
    MusicDecoder* decoder = openOrFail(path);
    ASSERT_NE(decoder, nullptr);
    // Around mp3 frame edges (1152 frames each), far jumps both ways, the last
    // frames and the end itself, in this order.
    const int64_t targets[] = {44100, 1151, 1152, 1153, 0, 4 * 44100, 1, 2 * 44100 + 577,
                               tone.frames - 1000, 576, tone.frames - 1, tone.frames, 3 * 44100};
    for (int64_t target : targets) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(readMatches(decoder, reference, target, 3000));
    }
    // Reading on in pieces of any size, as an output's periods do.
    int64_t frame = 2 * 44100 + 5;
    for (int64_t piece : {1, 7, 1024, 4096, 1, 3000, 441}) {
        SCOPED_TRACE(piece);
        EXPECT_TRUE(readMatches(decoder, reference, frame, piece));
        frame += piece;
    }
    closeMusicDecoder(decoder);
}

TEST(Decoder, DamagedFilesPlayWhatComesBeforeTheDamage) {
    std::string intact = toneMp3({44100, 2, 4 * 44100});
    std::vector<int16_t> reference = decodeFromStart(intact);
    ASSERT_FALSE(reference.empty());
    FILE* file = fopen(intact.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string bytes;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    fclose(file);

    std::string scribbled = bytes;
    for (size_t i = 0; i < 3000; ++i) scribbled[bytes.size() / 2 + i] = char(i * 37);
    struct Case {
        const char* rule;
        std::string path;
    } cases[] = {
        {"a stretch of garbage in the middle", fixtureFile("scribbled.mp3", scribbled)},
        {"cut off part way", fixtureFile("cut.mp3", bytes.substr(0, bytes.size() * 3 / 5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        MusicDecoder* decoder = openOrFail(c.path);
        ASSERT_NE(decoder, nullptr);
        int64_t frames = musicDecoderFrames(decoder);
        EXPECT_GT(frames, 44100) << "the music before the damage counts";
        // Its first second is the intact file's, though the encoder's delay
        // may stay in front of it: the file's length tag no longer holds.
        std::vector<int16_t> start(44100 * 2);
        ASSERT_EQ(readMusicFrames(decoder, 0, start.data(), 44100), 44100);
        bool found = false;
        for (int64_t delay = 0; delay <= 2 * 1152 && !found; ++delay) {
            found = std::equal(start.begin() + delay * 2, start.end(), reference.begin());
        }
        EXPECT_TRUE(found) << "the music before the damage is intact";
        // Every period up to the end answers in full, and the end stays the end.
        std::vector<int16_t> out(1024 * 2);
        int64_t frame = 44100;
        while (frame < frames) {
            int64_t count = readMusicFrames(decoder, frame, out.data(), 1024);
            ASSERT_EQ(count, frames - frame < 1024 ? frames - frame : 1024) << "at frame " << frame;
            frame += count;
        }
        EXPECT_EQ(readMusicFrames(decoder, frames, out.data(), 1024), 0);
        closeMusicDecoder(decoder);
    }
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
        MusicDecoder* decoder = reinterpret_cast<MusicDecoder*>(&noise);
        ErrorText error = "";
        EXPECT_EQ(openMusicDecoder(c.path.c_str(), &decoder, error, sizeof error), -1);
        EXPECT_EQ(decoder, nullptr);
        EXPECT_NE(strstr(error, c.path.c_str()), nullptr) << error;
        EXPECT_EQ(strchr(error, '\n'), nullptr) << error;
    }
}

}  // namespace
