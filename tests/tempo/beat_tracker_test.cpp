// aubio's beat tracking as the tracker runs it, on music made here sample by
// sample (no mp3 in the way): a 60 Hz sine kick, full level at once, on every
// beat. Its onsets must stand on the kicks' first samples, from the first
// minute to the seventh (by when a clock off by a hundredth of a percent is
// 40 ms out).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/error_text.h"
#include "platform/audio_decoder.h"
#include "platform/beat_tracker.h"

namespace beat_tracker_test {

const double kBpm = 120.0;
const double kFirstBeat = 0.25;

// The tracker fed `seconds` of the kicks, in the decoder's block size.
BeatTracker* trackKicks(double seconds) {
    BeatTracker* tracker = nullptr;
    ErrorText error = "";
    if (openBeatTracker(&tracker, error, sizeof error) != 0) return nullptr;
    // One beat of music, from the kick's first sample: whole frames at 120 bpm.
    const int64_t beatFrames = kMusicRate / 2, firstFrame = (int64_t)(kFirstBeat * kMusicRate);
    std::vector<int16_t> beat(beatFrames, 0);
    for (int64_t i = 0; i < (int64_t)(0.4 * kMusicRate); ++i) {
        const double t = (double)i / kMusicRate;
        beat[i] = (int16_t)std::lround(20000.0 * std::sin(2.0 * M_PI * 60.0 * t) * std::exp(-8.0 * t));
    }
    const int64_t frames = (int64_t)(seconds * kMusicRate), block = 16384;
    std::vector<int16_t> stereo(2 * block);
    for (int64_t first = 0; first < frames; first += block) {
        const int64_t count = std::min(block, frames - first);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t sinceFirst = first + i - firstFrame;
            stereo[2 * i] = stereo[2 * i + 1] = sinceFirst < 0 ? 0 : beat[sinceFirst % beatFrames];
        }
        feedBeatTracker(tracker, stereo.data(), count);
    }
    return tracker;
}

TEST(BeatTracker, OnsetsStandOnTheKicksFromTheFirstMinuteToTheSeventh) {
    BeatTracker* tracker = trackKicks(420.0);
    ASSERT_NE(tracker, nullptr);
    TrackedBeats heard;
    readTrackedBeats(tracker, &heard);
    EXPECT_NEAR(heard.bpm, kBpm, 0.03 * kBpm) << "aubio's own tempo";
    EXPECT_NEAR(heard.soundFrom, kFirstBeat, 0.001);
    for (double minute : {0.0, 6.0}) {
        int onBeat = 0, beats = 0;
        for (double beat = kFirstBeat + 60.0 * minute; beat < 60.0 * (minute + 1.0); beat += 60.0 / kBpm) {
            std::vector<double> near;
            findOnsets(tracker, beat - 0.001, beat + 0.001, &near);
            onBeat += near.size() == 1;
            ++beats;
        }
        EXPECT_EQ(onBeat, beats) << "beats of minute " << minute << " with an onset within 1 ms";
    }
    closeBeatTracker(tracker);
}

}  // namespace beat_tracker_test
