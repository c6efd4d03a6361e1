// The position estimator fed with made-up output timings: its bounds on the
// simulated devices the clock benchmark measures, resets and seeks, stalls,
// bursts and lone late requests, the end of the data and of the music, and an
// output that keeps its own pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio_clock.h"
#include "simulated_device.h"

namespace {

const int kPeriod = 1024;
const double kClockRate = 44100.0;
const int64_t kMs = 1000000;
const double kPeriodNs = double(kPeriod) / kClockRate * 1e9;
const int64_t kStart = 1000 * kMs;

// ---- the simulated devices: every bound, so a regression fails here ----

TEST(AudioClock, MeetsItsBoundsOnEverySimulatedDevice) {
    // Each row also seeks six times while playing, read 50, 100 and 200 ms
    // after each; the jittery device is run with more random draws than the
    // benchmark's one.
    struct Case {
        DeviceModel device;
        unsigned seed;
        double maxErrorMs;  // over the steady stretch; the stall's own error is bounded by relocking
    } cases[] = {
        {{"crystal", 1.0, 0.0, 0.0}, 1, 1.0},  {{"jittery", 1.0, 3.0, 0.0}, 2, 2.0},
        {{"jittery", 1.0, 3.0, 0.0}, 17, 2.0}, {{"jittery", 1.0, 3.0, 0.0}, 99, 2.0},
        {{"fast", 1.01, 0.0, 0.0}, 3, 1.0},    {{"slow", 0.99, 0.0, 0.0}, 4, 1.0},
        {{"stall", 1.0, 0.0, 20.0}, 5, 1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device.name) + ", seed " + std::to_string(c.seed));
        DeviceFigures f = simulateDevice(c.device, c.seed);
        EXPECT_LE(f.clock.maxErrorMs, c.maxErrorMs);
        EXPECT_LE(f.clock.maxAheadMs, 1.0) << "the picture ahead of the sound";
        EXPECT_LE(f.clock.maxRateError, 0.005) << "a visible speed-up or jump";
        EXPECT_EQ(f.clock.backwardSteps, 0);
        for (int i = 0; i < 3; ++i) EXPECT_LE(f.seekErrorMs[i], 1.0) << kSeekSampleMs[i] << " ms after a seek";
        if (c.device.stallMs > 0.0) {
            EXPECT_TRUE(f.relocked);
            EXPECT_LE(f.relockMs, 200.0);
        }
        // Against the position at the last callback plus the time since it:
        // as good where that is exact, better where callbacks wander or stall.
        if (c.device.jitterMs > 0.0 || c.device.stallMs > 0.0) {
            EXPECT_LT(f.clock.maxErrorMs, f.naive.maxErrorMs);
        } else {
            EXPECT_LE(f.clock.maxErrorMs, f.naive.maxErrorMs + 0.1);
        }
    }
}

// ---- made-up outputs, for what the devices above do not show ----

// What an output does with period k: when it asks for it (and reports it
// heard at `reportNs`), and when its first frame really starts being heard.
struct OutputTimes {
    std::vector<int64_t> askNs;
    std::vector<int64_t> reportNs;
    std::vector<int64_t> heardNs;
};

// A device with a steady crystal, holding `leadPeriods` periods ahead of each
// request, its callbacks on time.
OutputTimes steadyDevice(int leadPeriods, int periods) {
    OutputTimes out;
    for (int k = 0; k < periods; ++k) {
        int64_t heard = kStart + int64_t(double(k + leadPeriods) * kPeriodNs);
        int64_t ask = heard - int64_t(double(leadPeriods) * kPeriodNs);
        out.askNs.push_back(ask);
        out.reportNs.push_back(heard);
        out.heardNs.push_back(heard);
    }
    return out;
}

// The frame the output plays at `now`: inside the last period begun, or at
// its end while the next has not begun (an underrun).
double playedFrame(const OutputTimes& out, int64_t now) {
    double frame = 0.0;
    for (size_t k = 0; k < out.heardNs.size() && out.heardNs[k] <= now; ++k) {
        frame = double(k) * kPeriod + std::fmin(double(now - out.heardNs[k]) / kPeriodNs * kPeriod, kPeriod);
    }
    return frame;
}

struct Figures {
    int64_t backwardSteps = 0;
    int64_t pastDelivered = 0;
    double behindMs = 0.0;  // largest distance behind what the output plays
    double aheadMs = 0.0;   // largest distance ahead of it
};

// Runs the output from its first request, reading every millisecond until
// `endNs`; the distances count from `fromNs` on.
Figures simulate(const OutputTimes& out, int64_t fromNs, int64_t endNs) {
    AudioClock clock;
    initAudioClock(&clock, kClockRate);
    resetAudioClock(&clock, 0, true);
    Figures figures;
    size_t asked = 0;
    int64_t delivered = 0;
    double previous = 0.0;
    for (int64_t now = kStart; now < endNs; now += kMs) {
        while (asked < out.askNs.size() && out.askNs[asked] <= now) {
            audioClockPeriod(&clock, out.reportNs[asked], kPeriod, int64_t(asked) * kPeriod, kPeriod);
            delivered = int64_t(asked + 1) * kPeriod;
            ++asked;
        }
        double frame = audioClockRead(&clock, now);
        if (frame < previous) ++figures.backwardSteps;
        if (frame > double(delivered)) ++figures.pastDelivered;
        previous = frame;
        if (now < fromNs) continue;
        double offMs = (frame - playedFrame(out, now)) / kClockRate * 1e3;
        figures.behindMs = std::fmax(figures.behindMs, -offMs);
        figures.aheadMs = std::fmax(figures.aheadMs, offMs);
    }
    return figures;
}

const int kPeriods = 600;  // about 14 seconds

TEST(AudioClock, FollowsStallsBurstsAndLoneLateRequests) {
    // Each output is steady apart from one event at 4 s. The reading is never
    // ahead of the sound, never past the data, and after the event it is back
    // on the sound within `settledMs`; `behindMs` bounds it meanwhile.
    const int64_t eventAt = kStart + 4000 * kMs;
    struct Case {
        const char* rule;
        std::function<void(OutputTimes*)> event;
        double behindMs;   // the largest lag around the event
        double settledMs;  // after the event, the reading is within 0.05 ms of the sound
    } cases[] = {
        {"the output stalls for 300 ms and goes on from there",
         [&](OutputTimes* out) {
             for (size_t k = 0; k < out->askNs.size(); ++k) {
                 if (out->askNs[k] < eventAt) continue;
                 out->askNs[k] += 300 * kMs;
                 out->reportNs[k] += 300 * kMs;
                 out->heardNs[k] += 300 * kMs;
             }
         },
         0.05, 0.0},
        {"one request 40 ms late, the device playing on from its buffer, the next at once",
         [&](OutputTimes* out) {
             for (size_t k = 0; k < out->askNs.size(); ++k) {
                 if (out->askNs[k] < eventAt) continue;
                 out->askNs[k] += 40 * kMs;
                 out->reportNs[k] += 40 * kMs;
                 out->askNs[k + 1] = out->askNs[k];
                 break;
             }
         },
         0.05, 0.0},
        {"one request 40 ms late, the device playing on, the next on time",
         [&](OutputTimes* out) {
             for (size_t k = 0; k < out->askNs.size(); ++k) {
                 if (out->askNs[k] < eventAt) continue;
                 out->askNs[k] += 40 * kMs;
                 out->reportNs[k] += 40 * kMs;
                 break;
             }
         },
         41.0, 3 * kPeriodNs / 1e6},
        {"requests in bursts of four from then on",
         [&](OutputTimes* out) {
             for (size_t k = 0; k < out->askNs.size(); ++k) {
                 if (out->askNs[k] < eventAt) continue;
                 int64_t shift = out->askNs[k - k % 4] - out->askNs[k];
                 out->askNs[k] += shift;
                 out->reportNs[k] += shift;
             }
         },
         0.05, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        OutputTimes output = steadyDevice(2, kPeriods);
        c.event(&output);
        Figures whole = simulate(output, kStart + 1000 * kMs, kStart + 12000 * kMs);
        EXPECT_EQ(whole.backwardSteps, 0);
        EXPECT_EQ(whole.pastDelivered, 0);
        EXPECT_LE(whole.aheadMs, 0.05);
        EXPECT_LE(whole.behindMs, c.behindMs);
        int64_t settled = eventAt + 40 * kMs + int64_t(c.settledMs * kMs);
        Figures after = simulate(output, settled, kStart + 12000 * kMs);
        EXPECT_LE(after.behindMs, 0.05);
        EXPECT_LE(after.aheadMs, 0.05);
    }
}

TEST(AudioClock, StandsAtTheResetFrameUntilThatPeriodIsHeard) {
    // A device asked every period on the dot, holding 20 ms ahead of each.
    AudioClock clock;
    initAudioClock(&clock, kClockRate);
    EXPECT_EQ(audioClockRead(&clock, 5 * kMs), 0.0) << "nothing reported yet";
    const int64_t lead = 20 * kMs;
    auto askAt = [&](int64_t k) { return 100 * kMs + int64_t(double(k) * kPeriodNs); };
    int64_t k = 0;
    int64_t streamFrame = 0;
    audioClockPeriod(&clock, askAt(k) + lead, kPeriod, streamFrame, kPeriod);
    EXPECT_EQ(audioClockRead(&clock, askAt(k) + 10 * kMs), 0.0) << "not heard yet";
    EXPECT_NEAR(audioClockRead(&clock, askAt(k) + lead + 10 * kMs), 441.0, 0.01);
    streamFrame += kPeriod;

    struct Reset {
        const char* rule;
        int64_t frame;
        bool relock;
    } resets[] = {
        {"forward while playing", 300000, false},
        {"backward while playing", 1234, false},
        {"to the start after a pause", 0, true},
    };
    for (const Reset& r : resets) {
        SCOPED_TRACE(r.rule);
        for (int i = 0; i < 20; ++i) {
            ++k;
            audioClockPeriod(&clock, askAt(k) + lead, kPeriod, streamFrame, kPeriod);
            streamFrame += kPeriod;
        }
        int64_t resetAt = askAt(k) + 5 * kMs;
        resetAudioClock(&clock, r.frame, r.relock);
        // Read at once, and again later with no new period: the reset frame both times.
        EXPECT_EQ(audioClockRead(&clock, resetAt), double(r.frame));
        EXPECT_EQ(audioClockRead(&clock, resetAt + 500 * kMs), double(r.frame));
        ++k;
        streamFrame = r.frame;
        audioClockPeriod(&clock, askAt(k) + lead, kPeriod, streamFrame, kPeriod);
        streamFrame += kPeriod;
        EXPECT_EQ(audioClockRead(&clock, askAt(k) + lead - kMs), double(r.frame)) << "older data still plays";
        EXPECT_NEAR(audioClockRead(&clock, askAt(k) + lead + 10 * kMs), double(r.frame) + 441.0, 0.01);
    }
}

TEST(AudioClock, StopsAtTheEndOfTheDataUnlessTheOutputKeepsItsPace) {
    // An output asking on time for its periods, then not at all for a while.
    // A device falls silent at the end of what it was given; the silent
    // output plays on by its own clock, and only the end of the music stops it.
    const int64_t musicFrames = 40 * kPeriod + kPeriod / 2;
    const double endOfDataMs = 40 * kPeriodNs / 1e6;
    struct Case {
        const char* rule;
        bool keepsPace;
        int64_t periodsGiven;  // the 41st is the short last one of the music
        double readingMs;      // 100 ms after the end of the data given
    } cases[] = {
        {"a device", false, 40, endOfDataMs},
        {"the silent output", true, 40, endOfDataMs + 100.0},
        {"the silent output at the end of the music", true, 41, musicFrames / kClockRate * 1e3},
        {"a device at the end of the music", false, 41, musicFrames / kClockRate * 1e3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        AudioClock clock;
        initAudioClock(&clock, kClockRate);
        setAudioClockKeepsPace(&clock, c.keepsPace);
        int64_t streamFrame = 0;
        for (int64_t i = 0; i < c.periodsGiven; ++i) {
            int64_t music = std::min<int64_t>(musicFrames - streamFrame, kPeriod);
            audioClockPeriod(&clock, int64_t(double(i) * kPeriodNs), kPeriod, streamFrame, music);
            streamFrame += music;
        }
        int64_t endOfData = int64_t(40.0 * kPeriodNs);
        EXPECT_NEAR(audioClockRead(&clock, endOfData + 100 * kMs) / kClockRate * 1e3, c.readingMs, 0.01);
    }

    // The silent output's late thread then hands over the period it owed,
    // with the time it intended: the reading goes on along the same line.
    AudioClock clock;
    initAudioClock(&clock, kClockRate);
    setAudioClockKeepsPace(&clock, true);
    for (int64_t i = 0; i < 40; ++i) audioClockPeriod(&clock, int64_t(double(i) * kPeriodNs), kPeriod, i * kPeriod, kPeriod);
    int64_t late = int64_t(40.0 * kPeriodNs) + 100 * kMs;
    double before = audioClockRead(&clock, late);
    audioClockPeriod(&clock, int64_t(40.0 * kPeriodNs), kPeriod, 40 * kPeriod, kPeriod);
    EXPECT_NEAR(audioClockRead(&clock, late), before, 0.01);
    EXPECT_NEAR(audioClockRead(&clock, late + kMs), before + 44.1, 0.01);
}

}  // namespace
