#include "simulated_device.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <random>

#include "platform/audio_clock.h"

const int kSimulatedPeriodFrames = 1024;
const double kSeekSampleMs[3] = {50.0, 100.0, 200.0};

namespace {

const double kRate = 44100.0;
const double kStartNs = 1e9;
const double kWarmUpNs = 2e9;      // after the first period is heard, before the steady stretch counts
const double kSteadyEndNs = 13e9;  // the steady stretch ends here
const double kStallAtNs = 7e9;     // the stalling device's late callback
const double kSeekEveryNs = 0.8e9;
const double kSeekTargetsSeconds[] = {30.0, 4.5, 120.25, 0.5, 60.0, 59.0};
const int kSeekCount = sizeof kSeekTargetsSeconds / sizeof kSeekTargetsSeconds[0];
const double kRelockBandMs = 1.0;

// A period the device has been given: when it starts being heard and the
// stream frame it starts with.
struct PlayedPeriod {
    double heardAtNs;
    int64_t firstFrame;
};

struct Device {
    DeviceModel model;
    std::mt19937 random;
    double periodNs;         // at the device's own rate
    double leadNs;           // it asks this long before a period is heard
    int64_t nextPeriod = 0;  // index of the next callback
    double stallShiftNs = 0.0;
    double stallStartNs = -1.0;  // when the stalled period should have been heard
};

double nextHeardAt(Device* d) {
    return kStartNs + double(d->nextPeriod) * d->periodNs + d->stallShiftNs;
}

// The next callback's time and the time its period is really heard.
void nextCallback(Device* d, double* callNs, double* heardNs) {
    double heard = nextHeardAt(d);
    if (d->model.stallMs > 0.0 && d->stallStartNs < 0.0 && heard >= kStallAtNs) {
        d->stallStartNs = heard;
        d->stallShiftNs = d->model.stallMs * 1e6;
        heard = nextHeardAt(d);
    }
    std::uniform_real_distribution<double> jitter(-d->model.jitterMs * 1e6, d->model.jitterMs * 1e6);
    *heardNs = heard;
    *callNs = heard - d->leadNs + (d->model.jitterMs > 0.0 ? jitter(d->random) : 0.0);
}

// The frame heard at `ns`: inside the last period begun, or at its end
// while the device waits for data (an underrun).
double heardFrame(const std::deque<PlayedPeriod>& periods, double ns, double framesPerNs) {
    for (auto p = periods.rbegin(); p != periods.rend(); ++p) {
        if (p->heardAtNs <= ns) {
            double into = std::fmin((ns - p->heardAtNs) * framesPerNs, double(kSimulatedPeriodFrames));
            return double(p->firstFrame) + into;
        }
    }
    return periods.empty() ? 0.0 : double(periods.front().firstFrame);
}

struct Tally {
    double maxError = 0.0, sumError = 0.0, maxAhead = -1e9;
    long count = 0, backward = 0;
    double last = -1.0;

    void add(double readingFrames, double heard, bool afterSeek) {
        double error = (readingFrames - heard) * 1000.0 / kRate;
        maxError = std::fmax(maxError, std::fabs(error));
        maxAhead = std::fmax(maxAhead, error);
        sumError += std::fabs(error);
        ++count;
        if (!afterSeek && readingFrames < last) ++backward;
        last = readingFrames;
    }
    ErrorFigures figures() const {
        return {maxError, count > 0 ? sumError / double(count) : 0.0, maxAhead, backward, 0.0};
    }
};

// The readings' speed against the sound's between consecutive reads that
// both count.
struct Speed {
    double lastNs = 0.0, lastReading = 0.0, maxError = 0.0;
    bool lastCounted = false;

    void add(double ns, double readingFrames, bool counted, double framesPerNs) {
        if (counted && lastCounted) {
            double ratio = (readingFrames - lastReading) / ((ns - lastNs) * framesPerNs);
            maxError = std::fmax(maxError, std::fabs(ratio - 1.0));
        }
        lastNs = ns;
        lastReading = readingFrames;
        lastCounted = counted;
    }
};

const double kSettleAfterJumpNs = 200e6;

}  // namespace

DeviceFigures simulateDevice(const DeviceModel& model, unsigned seed) {
    Device d;
    d.model = model;
    d.random.seed(seed);
    const double framesPerNs = kRate * model.rateFactor / 1e9;
    d.periodNs = double(kSimulatedPeriodFrames) / framesPerNs;
    d.leadNs = double(kSimulatedPeriodFrames) / kRate * 1e9;

    AudioClock clock;
    initAudioClock(&clock, kRate);
    resetAudioClock(&clock, 0, true);
    std::deque<PlayedPeriod> periods;
    int64_t delivered = 0;
    double naiveFrame = 0.0, naiveAtNs = 0.0;  // the last callback's first frame and its "heard at"
    double callNs = 0.0, heardNs = 0.0;
    nextCallback(&d, &callNs, &heardNs);

    DeviceFigures out = {};
    for (double& e : out.seekErrorMs) e = 0.0;
    Tally steady, naive, seeking;
    Speed clockSpeed, naiveSpeed;
    const double seekStartNs = kSteadyEndNs + 0.5e9;
    const double endNs = seekStartNs + kSeekCount * kSeekEveryNs;
    int seeksDone = 0;
    double lastSeekNs = -1.0;
    int nextSample = 3;  // the next of kSeekSampleMs to take after the last seek
    double relockFromNs = -1.0;  // the first reading of the run under the band after the stall
    double recoveredFromNs = -1.0;  // the same within the band around the error's mean before the stall
    double errorBeforeStall = 0.0;
    long readingsBeforeStall = 0;
    bool justSought = false;

    for (double now = kStartNs + 0.37e6; now < endNs; now += 1e6) {
        while (callNs <= now) {
            audioClockPeriod(&clock, int64_t(callNs + d.leadNs), kSimulatedPeriodFrames, delivered,
                             kSimulatedPeriodFrames);
            periods.push_back({heardNs, delivered});
            if (periods.size() > 64) periods.pop_front();
            naiveFrame = double(delivered);
            naiveAtNs = callNs + d.leadNs;
            delivered += kSimulatedPeriodFrames;
            ++d.nextPeriod;
            nextCallback(&d, &callNs, &heardNs);
        }
        if (seeksDone < kSeekCount && now >= seekStartNs + seeksDone * kSeekEveryNs) {
            delivered = int64_t(kSeekTargetsSeconds[seeksDone] * kRate);
            resetAudioClock(&clock, delivered, false);
            lastSeekNs = now;
            nextSample = 0;
            justSought = true;
            ++seeksDone;
        }
        double reading = audioClockRead(&clock, int64_t(now));
        double heard = heardFrame(periods, now, framesPerNs);
        double naiveReading = naiveFrame + (now - naiveAtNs) * kRate / 1e9;
        bool settledAfterSeek = lastSeekNs < 0.0 || now - lastSeekNs >= kSettleAfterJumpNs;
        bool settledAfterStall =
            d.stallStartNs < 0.0 || now < d.stallStartNs || now - d.stallStartNs >= model.stallMs * 1e6 + kSettleAfterJumpNs;
        bool speedCounts = now >= kStartNs + kWarmUpNs && settledAfterSeek && settledAfterStall;
        clockSpeed.add(now, reading, speedCounts, framesPerNs);
        naiveSpeed.add(now, naiveReading, speedCounts, framesPerNs);
        double error = (reading - heard) * 1000.0 / kRate;
        if (now >= kStartNs + kWarmUpNs && now < kSteadyEndNs) {
            steady.add(reading, heard, false);
            naive.add(naiveReading, heard, false);
            if (d.stallStartNs >= 0.0 && now >= d.stallStartNs) {
                if (std::fabs(error) >= kRelockBandMs) relockFromNs = -1.0;
                else if (relockFromNs < 0.0) relockFromNs = now;
                double mean = errorBeforeStall / double(readingsBeforeStall > 0 ? readingsBeforeStall : 1);
                if (std::fabs(error - mean) >= kRelockBandMs) recoveredFromNs = -1.0;
                else if (recoveredFromNs < 0.0) recoveredFromNs = now;
            } else {
                errorBeforeStall += error;
                ++readingsBeforeStall;
            }
        } else if (now >= kSteadyEndNs) {
            seeking.add(reading, heard, justSought);
            justSought = false;
        }
        if (nextSample < 3 && now - lastSeekNs >= kSeekSampleMs[nextSample] * 1e6) {
            out.seekErrorMs[nextSample] = std::fmax(out.seekErrorMs[nextSample], std::fabs(error));
            ++nextSample;
        }
    }
    // The seek phase counts for backward steps only: just after a seek the
    // device still plays what it was given before, by design.
    out.clock = steady.figures();
    out.clock.backwardSteps += seeking.backward;
    out.clock.maxRateError = clockSpeed.maxError;
    out.naive = naive.figures();
    out.naive.maxRateError = naiveSpeed.maxError;
    out.relockMs = -1.0;
    out.recoveryMs = -1.0;
    out.relocked = true;
    if (d.stallStartNs >= 0.0) {
        out.relocked = relockFromNs >= 0.0;
        out.relockMs = ((out.relocked ? relockFromNs : kSteadyEndNs) - d.stallStartNs) / 1e6;
        out.recoveryMs = ((recoveredFromNs >= 0.0 ? recoveredFromNs : kSteadyEndNs) - d.stallStartNs) / 1e6;
    }
    return out;
}
