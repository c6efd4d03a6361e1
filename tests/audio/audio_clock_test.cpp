// The position estimator fed with made-up output timings: smoothness, how
// closely it follows what the output plays, the limits it must never cross,
// stalls, bursts, resets, and the end of the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio_clock.h"

namespace {

const int kPeriod = 1024;
const double kRate = 44100.0;
const int64_t kMs = 1000000;
const double kPeriodNs = double(kPeriod) / kRate * 1e9;
const int64_t kStart = 1000 * kMs;

// A small deterministic generator: a value in [0, 1).
struct Random {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// What an output does with period k: when it asks for it (and reports it
// heard at `reportNs`), and when its first frame really starts being heard.
struct OutputTimes {
    std::vector<int64_t> askNs;
    std::vector<int64_t> reportNs;
    std::vector<int64_t> heardNs;
};

// A device with a steady clock `pace` times the nominal period, holding
// `leadPeriods` ahead of each request; each callback wakes up to `lateNs`
// late, which delays its report but not the device.
OutputTimes steadyDevice(double pace, int64_t lateNs, int leadPeriods, uint32_t seed, int periods) {
    OutputTimes out;
    Random random{seed};
    for (int k = 0; k < periods; ++k) {
        int64_t ideal = kStart + int64_t(double(k) * kPeriodNs * pace);
        int64_t ask = ideal + int64_t(random.next() * double(lateNs));
        int64_t lead = int64_t(double(leadPeriods) * kPeriodNs * pace);
        out.askNs.push_back(ask);
        out.reportNs.push_back(ask + lead);
        out.heardNs.push_back(ideal + lead);
    }
    return out;
}

// A timer-paced output that sleeps whole milliseconds: its requests come
// `intervalNs` apart, and now and then a wake-up slips by 1.5 to 3.5 ms,
// which delays every later request too. It plays each period as it asks.
OutputTimes slippingTimer(int64_t intervalNs, double slipsPerSecond, uint32_t seed, int periods) {
    OutputTimes out;
    Random random{seed};
    int64_t ask = kStart;
    for (int k = 0; k < periods; ++k) {
        out.askNs.push_back(ask);
        out.reportNs.push_back(ask);
        out.heardNs.push_back(ask);
        ask += intervalNs;
        ask += int64_t(random.next() * 40000.0);  // the callback's own work
        if (random.next() < slipsPerSecond * double(intervalNs) * 1e-9) {
            ask += int64_t((1.5 + 2.0 * random.next()) * double(kMs));
        }
    }
    return out;
}

struct Figures {
    int64_t backwardSteps = 0;
    int64_t pastDelivered = 0;
    double lineDistanceMs = 0.0;  // largest distance from the readings' own fitted line
    double behindMs = 0.0;        // largest distance behind what the output plays
    double aheadMs = 0.0;         // largest distance ahead of it
};

// Largest distance of y from its least-squares line against x.
double lineDistance(const std::vector<double>& x, const std::vector<double>& y) {
    double meanX = 0.0;
    double meanY = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        meanX += x[i] / double(x.size());
        meanY += y[i] / double(x.size());
    }
    double sxx = 0.0;
    double sxy = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - meanX) * (x[i] - meanX);
        sxy += (x[i] - meanX) * (y[i] - meanY);
    }
    double slope = sxy / sxx;
    double largest = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        double fitted = meanY + slope * (x[i] - meanX);
        largest = std::fmax(largest, std::fabs(y[i] - fitted));
    }
    return largest;
}

// The frame the output plays at `now`, from the times its periods are heard.
double playedFrame(const OutputTimes& out, int64_t now) {
    size_t k = 0;
    while (k + 1 < out.heardNs.size() && out.heardNs[k + 1] <= now) ++k;
    double span = double(out.heardNs[k + 1] - out.heardNs[k]);
    return double(k) * kPeriod + double(now - out.heardNs[k]) / span * kPeriod;
}

// Runs the output from its first request and reads every millisecond until
// `endNs`; the figures count from `fromNs` on.
Figures simulate(const OutputTimes& out, int64_t fromNs, int64_t endNs) {
    AudioClock clock;
    initAudioClock(&clock, kRate);
    resetAudioClock(&clock, 0, true);
    Figures figures;
    size_t asked = 0;
    int64_t delivered = 0;
    int64_t previous = 0;
    std::vector<double> times;
    std::vector<double> readings;
    for (int64_t now = kStart; now < endNs; now += kMs) {
        while (asked < out.askNs.size() && out.askNs[asked] <= now) {
            audioClockPeriod(&clock, out.reportNs[asked], kPeriod, int64_t(asked) * kPeriod, kPeriod);
            delivered = int64_t(asked + 1) * kPeriod;
            ++asked;
        }
        int64_t frame = audioClockRead(&clock, now);
        if (frame < previous) ++figures.backwardSteps;
        if (frame > delivered) ++figures.pastDelivered;
        previous = frame;
        if (now < fromNs) continue;
        double offMs = (double(frame) - playedFrame(out, now)) / kRate * 1e3;
        figures.behindMs = std::fmax(figures.behindMs, -offMs);
        figures.aheadMs = std::fmax(figures.aheadMs, offMs);
        times.push_back(double(now) / 1e6);
        readings.push_back(double(frame) / kRate * 1e3);
    }
    figures.lineDistanceMs = lineDistance(times, readings);
    return figures;
}

// The output's own wandering from a steady pace over the same span.
double outputWanderMs(const OutputTimes& out, int64_t fromNs, int64_t endNs) {
    std::vector<double> index;
    std::vector<double> heard;
    for (size_t k = 0; k < out.heardNs.size(); ++k) {
        if (out.heardNs[k] < fromNs || out.heardNs[k] >= endNs) continue;
        index.push_back(double(k));
        heard.push_back(double(out.heardNs[k]) / 1e6);
    }
    return lineDistance(index, heard);
}

const int kPeriods = 600;  // about 14 seconds
const int64_t kSettled = kStart + 2000 * kMs;
const int64_t kEnd = kStart + 10000 * kMs;
// The line runs a fifth of a period behind the reports.
const double kMarginMs = kPeriodNs / 5.0 / 1e6;

TEST(AudioClock, FollowsASteadyOutputOnAStraightLine) {
    // Late wake-ups delay the reports, never the device: the readings stay on
    // a line, never ahead of what is played, and behind it by the margin, the
    // callbacks' lateness and what is left to learn of the pace.
    struct Case {
        const char* rule;
        OutputTimes output;
        int64_t lateNs;
    } cases[] = {
        {"steady device, on-time callbacks", steadyDevice(1.0, 0, 0, 1, kPeriods), 0},
        {"two periods buffered, callbacks up to 2 ms late", steadyDevice(1.0, 2 * kMs, 2, 7, kPeriods), 2 * kMs},
        {"no buffer, callbacks up to 3 ms late", steadyDevice(1.0, 3 * kMs, 0, 3, kPeriods), 3 * kMs},
        {"an output 1% fast", steadyDevice(0.99, kMs / 5, 0, 5, kPeriods), kMs / 5},
        {"an output 2% slow", steadyDevice(1.02, kMs / 5, 1, 9, kPeriods), kMs / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Figures run = simulate(c.output, kSettled, kEnd);
        EXPECT_EQ(run.backwardSteps, 0);
        EXPECT_EQ(run.pastDelivered, 0);
        EXPECT_LE(run.lineDistanceMs, 0.3);
        EXPECT_LE(run.behindMs, kMarginMs + double(c.lateNs) / 1e6 + 4.0);
        EXPECT_LE(run.aheadMs, 0.1);
    }
}

TEST(AudioClock, StraightensAnOutputThatSlips) {
    // A timer-paced output, 0.4% fast, whose wake-ups slip by a few
    // milliseconds now and then, each slip delaying all that follow. For each
    // of many runs the readings never pass the data, keep within half a period
    // ahead and a period and a half behind what it plays (a line straight over
    // seconds cannot follow every slip), and are no less straight than the
    // output; over all, they are several times straighter.
    std::vector<double> readingLines;
    std::vector<double> outputLines;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        OutputTimes output = slippingTimer(23 * kMs + 90000, 0.7, seed, kPeriods);
        Figures run = simulate(output, kSettled, kEnd);
        double wander = outputWanderMs(output, kSettled, kEnd);
        EXPECT_EQ(run.backwardSteps, 0);
        EXPECT_EQ(run.pastDelivered, 0);
        EXPECT_LE(run.lineDistanceMs, wander + 0.5);
        EXPECT_LE(run.aheadMs, kPeriodNs / 2e6);
        EXPECT_LE(run.behindMs, 1.5 * kPeriodNs / 1e6);
        readingLines.push_back(run.lineDistanceMs);
        outputLines.push_back(wander);
    }
    std::sort(readingLines.begin(), readingLines.end());
    std::sort(outputLines.begin(), outputLines.end());
    double readingMedian = readingLines[readingLines.size() / 2];
    double outputMedian = outputLines[outputLines.size() / 2];
    EXPECT_LE(readingMedian, 0.4 * outputMedian);
    EXPECT_LE(readingMedian, 1.2);
}

TEST(AudioClock, RecoversFromStallsAndBursts) {
    // Each output is steady apart from one event at 4 s; from 7 s on the
    // readings are back on a straight line close behind what it plays.
    const int64_t eventAt = kStart + 4000 * kMs;
    struct Case {
        const char* rule;
        std::function<void(OutputTimes*)> event;
        double aheadMs;  // a burst fills the device early: the reports say it is ahead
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
         0.1},
        {"one callback 40 ms late, the next at once",
         [&](OutputTimes* out) {
             for (size_t k = 0; k < out->askNs.size(); ++k) {
                 if (out->askNs[k] < eventAt) continue;
                 out->askNs[k] += 40 * kMs;
                 out->reportNs[k] += 40 * kMs;
                 break;
             }
         },
         0.1},
        {"requests in bursts of four from then on",
         [&](OutputTimes* out) {
             for (size_t k = 0; k < out->askNs.size(); ++k) {
                 if (out->askNs[k] < eventAt) continue;
                 int64_t shift = out->askNs[k - k % 4] - out->askNs[k];
                 out->askNs[k] += shift;
                 out->reportNs[k] += shift;
             }
         },
         2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        OutputTimes output = steadyDevice(1.0, kMs / 2, 2, 11, kPeriods);
        c.event(&output);
        Figures whole = simulate(output, kStart, kEnd);
        EXPECT_EQ(whole.backwardSteps, 0);
        EXPECT_EQ(whole.pastDelivered, 0);
        Figures after = simulate(output, kStart + 7000 * kMs, kStart + 12000 * kMs);
        EXPECT_LE(after.lineDistanceMs, 0.5);
        EXPECT_LE(after.behindMs, kMarginMs + 2.0);
        EXPECT_LE(after.aheadMs, c.aheadMs);
    }
}

TEST(AudioClock, StandsAtTheResetFrameUntilThatPeriodIsHeard) {
    // A device asked every period on the dot, holding 20 ms ahead of each.
    AudioClock clock;
    initAudioClock(&clock, kRate);
    EXPECT_EQ(audioClockRead(&clock, 5 * kMs), 0) << "nothing reported yet";
    const int64_t lead = 20 * kMs;
    auto askAt = [&](int64_t k) { return 100 * kMs + int64_t(double(k) * kPeriodNs); };
    // 10 ms into a period heard from `frame` on: that far in, less at most the margin.
    auto expectTenMsIn = [&](int64_t frame, int64_t reading) {
        EXPECT_LE(reading, frame + 441);
        EXPECT_GE(reading, frame + 441 - int64_t(std::ceil(kMarginMs * 44.1)) - 1);
    };
    int64_t k = 0;
    int64_t streamFrame = 0;
    audioClockPeriod(&clock, askAt(k) + lead, kPeriod, streamFrame, kPeriod);
    EXPECT_EQ(audioClockRead(&clock, askAt(k) + 10 * kMs), 0) << "not heard yet";
    expectTenMsIn(0, audioClockRead(&clock, askAt(k) + lead + 10 * kMs));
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
        expectTenMsIn(r.frame, audioClockRead(&clock, askAt(k) + lead + 10 * kMs));
    }
}

TEST(AudioClock, StopsAtTheEndOfTheMusicAndHoldsThroughAStall) {
    // 10 periods and a half of music; the output keeps asking after the end.
    const int64_t totalFrames = 10 * kPeriod + kPeriod / 2;
    AudioClock clock;
    initAudioClock(&clock, kRate);
    int64_t streamFrame = 0;
    int64_t asked = 0;
    int64_t lastRead = 0;
    for (int64_t now = 0; now < 600 * kMs; now += kMs) {
        while (int64_t(double(asked) * kPeriodNs) <= now) {
            int64_t music = std::min<int64_t>(totalFrames - streamFrame, kPeriod);
            audioClockPeriod(&clock, int64_t(double(asked) * kPeriodNs), kPeriod, streamFrame, music);
            streamFrame += music;
            ++asked;
        }
        int64_t frame = audioClockRead(&clock, now);
        ASSERT_GE(frame, lastRead);
        ASSERT_LE(frame, totalFrames);
        lastRead = frame;
    }
    EXPECT_EQ(lastRead, totalFrames);

    // A stalled output (no period for 300 ms) never lets the reading pass
    // what it was given, and the reading picks up again without stepping back.
    initAudioClock(&clock, kRate);
    streamFrame = 0;
    for (int i = 0; i < 40; ++i) {
        audioClockPeriod(&clock, int64_t(double(i) * kPeriodNs), kPeriod, streamFrame, kPeriod);
        streamFrame += kPeriod;
    }
    int64_t now = int64_t(40.0 * kPeriodNs);
    int64_t held = audioClockRead(&clock, now + 300 * kMs);
    EXPECT_EQ(held, streamFrame);
    audioClockPeriod(&clock, now + 300 * kMs, kPeriod, streamFrame, kPeriod);
    streamFrame += kPeriod;
    int64_t resumed = audioClockRead(&clock, now + 301 * kMs);
    EXPECT_GE(resumed, held);
    EXPECT_LE(resumed, streamFrame);
}

}  // namespace
