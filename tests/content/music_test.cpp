// demo/music.mp3, as the build makes it, decoded back with lame: the exact
// length the program and the script count on, headroom against clipping, the
// arc of its sections and a kick on the beat grid the shaders pulse with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arrangement.h"

namespace {

struct Pcm {
    long frames = 0;
    std::vector<float> mono;  // (left + right) / 2, full scale 1
    float peak = 0.0f;        // largest |sample| of either channel
};

// Decoded once for all cases; empty when decoding failed.
const Pcm& decoded()
{
    static Pcm pcm;
    static bool done = false;
    if (done) return pcm;
    done = true;
    char path[] = "/tmp/content-music-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return pcm;
    close(fd);
    std::string command = std::string("lame --quiet --decode " DEMO_DIR "/music.mp3 ") + path;
    if (std::system(command.c_str()) != 0) return pcm;
    FILE* file = std::fopen(path, "rb");
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got;
    while (file && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    if (file) std::fclose(file);
    std::remove(path);
    // Walk the RIFF chunks to "data"; 16-bit stereo is what lame writes here.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | (uint32_t)bytes[at + 7] << 24;
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            size_t end = std::min(bytes.size(), at + 8 + (size_t)size);
            pcm.frames = (long)((end - at - 8) / 4);
            pcm.mono.resize(pcm.frames);
            for (long i = 0; i < pcm.frames; ++i) {
                const unsigned char* s = &bytes[at + 8 + i * 4];
                float left = (int16_t)(s[0] | s[1] << 8) / 32768.0f;
                float right = (int16_t)(s[2] | s[3] << 8) / 32768.0f;
                pcm.mono[i] = (left + right) * 0.5f;
                pcm.peak = std::fmax(pcm.peak, std::fmax(std::fabs(left), std::fabs(right)));
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return pcm;
}

// Root mean square, in decibels of full scale, over [from, to) seconds.
double rmsDb(const Pcm& pcm, double from, double to)
{
    long first = (long)(from * kSampleRate), last = std::min(pcm.frames, (long)(to * kSampleRate));
    double sum = 0.0;
    for (long i = first; i < last; ++i) sum += (double)pcm.mono[i] * pcm.mono[i];
    return 10.0 * std::log10(sum / std::max(1L, last - first) + 1e-20);
}

class Music : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (decoded().frames == 0) FAIL() << "demo/music.mp3 missing or not decodable (the build makes it with lame)";
    }
};

}  // namespace

TEST_F(Music, HasTheExactLengthAndHeadroom)
{
    const Pcm& pcm = decoded();
    // Gapless decoding gives back exactly the synthesised samples.
    EXPECT_EQ(pcm.frames, kMusicSamples);
    EXPECT_GE(pcm.frames / (double)kSampleRate, 175.0);
    // Normalised to -1.5 dBFS; the encoder may overshoot a little, never to full scale.
    EXPECT_LT(pcm.peak, 0.95f);
    EXPECT_GT(pcm.peak, 0.5f);
}

TEST_F(Music, SectionsFollowTheArc)
{
    const Pcm& pcm = decoded();
    auto section = [&](const char* name) {
        for (const Section& s : kSections)
            if (std::strcmp(s.name, name) == 0)
                return rmsDb(pcm, s.firstBar * kBarSeconds, (s.firstBar + s.barCount) * kBarSeconds);
        ADD_FAILURE() << "no section " << name;
        return 0.0;
    };
    const struct {
        const char* quieter;
        const char* louder;
        double byDb;
    } rises[] = {
        {"intro", "build", 6.0},           // the kick and bass arrive
        {"intro", "peak", 6.0},
        {"breakdown", "peak", 3.0},        // the drums drop out
        {"breakdown", "peak-2", 3.0},
        {"outro-end", "peak-2", 6.0},      // the piece winds down
    };
    for (const auto& r : rises)
        EXPECT_GT(section(r.louder) - section(r.quieter), r.byDb) << r.quieter << " vs " << r.louder;
    for (const Section& s : kSections) EXPECT_GT(section(s.name), -40.0) << s.name << " is nearly silent";
}

TEST_F(Music, KickLandsOnTheBeatGrid)
{
    // The shaders pulse at 120 beats a minute from 0 s: in the peak the first
    // 60 ms after every beat must be much louder than the 60 ms halfway to the next.
    const Pcm& pcm = decoded();
    double onBeat = 0.0, offBeat = 0.0;
    for (int bar = 28; bar < 52; ++bar)
        for (int beat = 0; beat < 4; ++beat) {
            double t = bar * kBarSeconds + beat * kBeatSeconds;
            onBeat += std::pow(10.0, rmsDb(pcm, t, t + 0.06) / 10.0);
            offBeat += std::pow(10.0, rmsDb(pcm, t + 0.25, t + 0.31) / 10.0);
        }
    EXPECT_GT(10.0 * std::log10(onBeat / offBeat), 4.0);
}
