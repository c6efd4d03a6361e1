// The position estimator fed with made-up output timings: smoothness, the
// limits it must never cross, resets, and the end of the music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio_clock.h"

namespace {

const int kPeriod = 1024;
const double kRate = 44100.0;
const int64_t kMs = 1000000;

// A simulated output: period k is asked for at start + k * periodNs * pace
// plus a late wake-up of up to `lateNs`, and heard `leadPeriods` later.
struct Output {
    double pace;         // 1.0: exactly the nominal rate
    int64_t lateNs;      // largest late wake-up
    int leadPeriods;     // what the device holds ahead of a new period
    uint32_t random;     // state of a small deterministic generator
    int64_t asked = 0;   // periods asked for so far
    int64_t streamFrame = 0;
    int64_t totalFrames = INT64_MAX;

    double periodNs() const { return double(kPeriod) / kRate * 1e9 * pace; }
    int64_t late() {
        random = random * 1664525u + 1013904223u;
        return lateNs == 0 ? 0 : int64_t(random >> 8) % lateNs;
    }
    int64_t nextAskNs(int64_t start) const { return start + int64_t(double(asked) * periodNs()); }
    // Hands out one period at `now`.
    void ask(AudioClock* clock, int64_t now) {
        int64_t music = totalFrames - streamFrame < kPeriod ? totalFrames - streamFrame : kPeriod;
        if (music < 0) music = 0;
        int64_t heardAt = now + int64_t(double(leadPeriods) * periodNs());
        audioClockPeriod(clock, heardAt, kPeriod, streamFrame, music);
        streamFrame += music;
        ++asked;
    }
};

struct SimulatedRun {
    int64_t backwardSteps = 0;
    int64_t pastDelivered = 0;
    double lineDistanceMs = 0.0;  // largest distance from the readings' own fitted line
    double trueErrorMs = 0.0;     // largest distance from what the output really plays
};

// Reads every millisecond for `seconds`, running the output alongside; the
// figures count from `settleSeconds` on.
SimulatedRun simulate(Output output, double seconds, double settleSeconds) {
    AudioClock clock;
    initAudioClock(&clock, kRate);
    resetAudioClock(&clock, 0, true);
    const int64_t start = 1000 * kMs;
    int64_t pendingAt = output.nextAskNs(start) + output.late();
    SimulatedRun run;
    int64_t previous = 0;
    std::vector<double> times;
    std::vector<double> readings;
    for (int64_t now = start; now < start + int64_t(seconds * 1e9); now += kMs) {
        while (pendingAt <= now) {
            output.ask(&clock, pendingAt);
            pendingAt = output.nextAskNs(start) + output.late();
        }
        int64_t frame = audioClockRead(&clock, now);
        if (frame < previous) ++run.backwardSteps;
        if (frame > output.streamFrame) ++run.pastDelivered;
        previous = frame;
        if (double(now - start) < settleSeconds * 1e9) continue;
        // Heard: the output's own pace, from its first period on.
        double heardStart = double(start) + double(output.leadPeriods) * output.periodNs();
        double trueFrame = (double(now) - heardStart) / output.periodNs() * kPeriod;
        run.trueErrorMs = std::fmax(run.trueErrorMs, std::fabs(double(frame) - trueFrame) / kRate * 1e3);
        times.push_back(double(now) / 1e6);
        readings.push_back(double(frame) / kRate * 1e3);
    }
    double meanTime = 0.0;
    double meanReading = 0.0;
    for (size_t i = 0; i < times.size(); ++i) {
        meanTime += times[i] / double(times.size());
        meanReading += readings[i] / double(times.size());
    }
    double sxx = 0.0;
    double sxy = 0.0;
    for (size_t i = 0; i < times.size(); ++i) {
        sxx += (times[i] - meanTime) * (times[i] - meanTime);
        sxy += (times[i] - meanTime) * (readings[i] - meanReading);
    }
    double slope = sxy / sxx;
    for (size_t i = 0; i < times.size(); ++i) {
        double fitted = meanReading + slope * (times[i] - meanTime);
        run.lineDistanceMs = std::fmax(run.lineDistanceMs, std::fabs(readings[i] - fitted));
    }
    return run;
}

TEST(AudioClock, FollowsTheOutputSmoothlyWithinItsLimits) {
    // Late wake-ups delay the times the clock sees, never the device itself:
    // the readings stay on a line, at most the wake-up's delay behind it.
    struct Case {
        const char* rule;
        Output output;
    } cases[] = {
        {"steady device, on-time callbacks", {1.0, 0, 0, 1}},
        {"device with two periods buffered, callbacks up to 2 ms late", {1.0, 2 * kMs, 2, 7}},
        {"no buffer, callbacks up to 0.5 ms late", {1.0, kMs / 2, 0, 3}},
        {"an output 1% fast", {0.99, kMs / 5, 0, 5}},
        {"an output 2% slow", {1.02, kMs / 5, 1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        SimulatedRun run = simulate(c.output, 12.0, 2.0);
        EXPECT_EQ(run.backwardSteps, 0);
        EXPECT_EQ(run.pastDelivered, 0);
        EXPECT_LE(run.lineDistanceMs, 0.5);
        EXPECT_LE(run.trueErrorMs, double(c.output.lateNs) / 1e6 + 0.5);
    }
}

TEST(AudioClock, StandsAtTheResetFrameUntilThatPeriodIsHeard) {
    // A device asked every period on the dot, holding 20 ms ahead of each.
    AudioClock clock;
    initAudioClock(&clock, kRate);
    EXPECT_EQ(audioClockRead(&clock, 5 * kMs), 0) << "nothing reported yet";
    const int64_t lead = 20 * kMs;
    Output device{1.0, 0, 0, 1};
    auto askAt = [&](int64_t k) { return 100 * kMs + int64_t(double(k) * device.periodNs()); };
    int64_t k = 0;
    int64_t streamFrame = 0;
    audioClockPeriod(&clock, askAt(k) + lead, kPeriod, streamFrame, kPeriod);
    EXPECT_EQ(audioClockRead(&clock, askAt(k) + 10 * kMs), 0) << "not heard yet";
    EXPECT_EQ(audioClockRead(&clock, askAt(k) + lead + 10 * kMs), 441) << "10 ms into the first period";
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
        EXPECT_EQ(audioClockRead(&clock, resetAt), r.frame);
        EXPECT_EQ(audioClockRead(&clock, resetAt + 500 * kMs), r.frame);
        ++k;
        streamFrame = r.frame;
        audioClockPeriod(&clock, askAt(k) + lead, kPeriod, streamFrame, kPeriod);
        streamFrame += kPeriod;
        EXPECT_EQ(audioClockRead(&clock, askAt(k) + lead - kMs), r.frame) << "older data still plays";
        // 10 ms in, to within the frame lost to whole-nanosecond times.
        EXPECT_NEAR(double(audioClockRead(&clock, askAt(k) + lead + 10 * kMs)), double(r.frame + 441), 1.0);
    }
}

TEST(AudioClock, StopsAtTheEndOfTheMusicAndHoldsThroughAStall) {
    // 10 periods and a half of music; the output keeps asking after the end.
    Output output{1.0, 0, 0, 1};
    output.totalFrames = 10 * kPeriod + kPeriod / 2;
    AudioClock clock;
    initAudioClock(&clock, kRate);
    const int64_t start = 0;
    int64_t lastRead = 0;
    for (int64_t now = start; now < start + 600 * kMs; now += kMs) {
        while (output.nextAskNs(start) <= now) output.ask(&clock, output.nextAskNs(start));
        int64_t frame = audioClockRead(&clock, now);
        ASSERT_GE(frame, lastRead);
        ASSERT_LE(frame, output.totalFrames);
        lastRead = frame;
    }
    EXPECT_EQ(lastRead, output.totalFrames);

    // A stalled output (no period for 300 ms) never lets the reading pass
    // what it was given, and the reading picks up again without stepping back.
    initAudioClock(&clock, kRate);
    Output stalling{1.0, 0, 0, 2};
    int64_t now = 0;
    for (int i = 0; i < 40; ++i) stalling.ask(&clock, int64_t(double(i) * stalling.periodNs()));
    now = int64_t(40.0 * stalling.periodNs());
    int64_t held = audioClockRead(&clock, now + 300 * kMs);
    EXPECT_EQ(held, stalling.streamFrame);
    stalling.ask(&clock, now + 300 * kMs);
    int64_t resumed = audioClockRead(&clock, now + 301 * kMs);
    EXPECT_GE(resumed, held);
    EXPECT_LE(resumed, stalling.streamFrame);
}

}  // namespace
