#include "platform/audio_clock.h"

#include <cmath>
#include <ctime>

namespace {

// Loop bandwidth: wide for a moment after the loop locks, so that it learns
// the output's real pace (a timer-driven output can be a percent off), then
// narrowing in inverse proportion to the time followed, so that the line
// rests on ever more reports, down to a steady width at which it stays
// straight over many seconds: a late callback, or a timer-driven output
// slipping by a few milliseconds at a time, bends it only slowly.
const double kStartBandwidthHz = 2.0;
const double kAcquireSeconds = 0.3;
const double kNarrowingCycles = 0.15;  // bandwidth times seconds followed, while narrowing
const double kSteadyBandwidthHz = 0.01;
// The line runs this many periods behind the reported times, so that a
// report that comes up to that late does not find the reading waiting at the
// end of the data delivered (where a timer-driven output is asked for a
// period just as the one before it starts being heard).
const double kMarginPeriods = 0.2;
// A report later than the line (the reading reached the end of the data
// before it came) moves the line back by this fraction of the excess at each
// period on top of the loop's own step, so the reading slows for a moment
// instead of waiting period after period; the rate is left alone.
const double kCatchUpPerPeriod = 0.25;
// A report further than these many periods from where the loop expects it
// is left out of the filter while the line runs on at the learned pace; a run
// of them (the output stalled, or jumped, and keeps its new phase) restarts
// the phase there. Early ones need a longer run: a sound server asking in
// bursts fills its buffer early while its pace stays.
const double kLateBandPeriods = 0.5;
const double kEarlyBandPeriods = 2.0;
const int kLateReportsToRelock = 2;
const int kEarlyReportsToRelock = 4;
// The learned period stays within these factors of the nominal one.
const double kPeriodFloor = 0.8;
const double kPeriodCeiling = 1.25;

double nominalPeriodNs(const AudioClock* clock, int64_t periodFrames) {
    double frames = double(periodFrames);
    double seconds = frames / clock->framesPerSecond;
    return seconds * 1e9;
}

// `targetNs`: the report's time with the margin added.
void startPhase(AudioClock* clock, double targetNs) {
    clock->boundaryNs = targetNs;
    clock->nextBoundaryNs = clock->boundaryNs + clock->periodNs;
    clock->locked = true;
    clock->periodsSinceLock = 0;
    clock->lateReports = 0;
    clock->earlyReports = 0;
}

double bandwidthHz(const AudioClock* clock, double nominalNs) {
    double lockedSeconds = double(clock->periodsSinceLock) * nominalNs * 1e-9;
    if (lockedSeconds < kAcquireSeconds) return kStartBandwidthHz;
    // Continuous with the start width at the end of the acquisition.
    double narrowingSeconds = lockedSeconds - kAcquireSeconds;
    double startCycles = kNarrowingCycles / kStartBandwidthHz;
    narrowingSeconds = narrowingSeconds + startCycles;
    double width = kNarrowingCycles / narrowingSeconds;
    return std::fmax(width, kSteadyBandwidthHz);
}

// Second-order loop: the phase error moves the next boundary by b * error
// and the period by c * error (damping factor 0.7).
void followPhase(AudioClock* clock, double targetNs, double marginNs) {
    double nominal = nominalPeriodNs(clock, clock->periodFrames);
    double error = targetNs - clock->nextBoundaryNs;
    bool late = error > kLateBandPeriods * clock->periodNs;
    bool early = error < -kEarlyBandPeriods * clock->periodNs;
    clock->lateReports = late ? clock->lateReports + 1 : 0;
    clock->earlyReports = early ? clock->earlyReports + 1 : 0;
    if (clock->lateReports >= kLateReportsToRelock || clock->earlyReports >= kEarlyReportsToRelock) {
        startPhase(clock, targetNs);
        return;
    }
    if (late || early) {
        clock->boundaryNs = clock->nextBoundaryNs;
        clock->nextBoundaryNs = clock->nextBoundaryNs + clock->periodNs;
        return;
    }
    clock->periodsSinceLock = clock->periodsSinceLock + 1;
    double omegaPerPeriod = 2.0 * M_PI * bandwidthHz(clock, nominal) * (nominal * 1e-9);
    double b = std::sqrt(2.0) * omegaPerPeriod;
    double c = omegaPerPeriod * omegaPerPeriod;
    clock->boundaryNs = clock->nextBoundaryNs;
    double step = b * error;
    clock->nextBoundaryNs = clock->nextBoundaryNs + step;
    clock->nextBoundaryNs = clock->nextBoundaryNs + clock->periodNs;
    double excess = error - marginNs;
    if (excess > 0.0) {
        double catchUp = kCatchUpPerPeriod * excess;
        clock->nextBoundaryNs = clock->nextBoundaryNs + catchUp;
    }
    double correction = c * error;
    clock->periodNs = clock->periodNs + correction;
    clock->periodNs = std::fmin(std::fmax(clock->periodNs, kPeriodFloor * nominal), kPeriodCeiling * nominal);
    if (clock->nextBoundaryNs <= clock->boundaryNs) startPhase(clock, targetNs);
}

}  // namespace

void initAudioClock(AudioClock* clock, double framesPerSecond) {
    *clock = AudioClock{};
    clock->framesPerSecond = framesPerSecond;
    clock->awaitingPeriod = true;
}

void resetAudioClock(AudioClock* clock, int64_t frame, bool relock) {
    if (relock) clock->locked = false;
    clock->awaitingPeriod = true;
    clock->periodStart = frame;
    clock->deliveredEnd = frame;
    clock->lastReading = frame;
}

void audioClockPeriod(AudioClock* clock, int64_t heardAtNs, int64_t periodFrames, int64_t firstFrame,
                      int64_t musicFrames) {
    if (periodFrames <= 0) return;
    if (periodFrames != clock->periodFrames || clock->periodNs <= 0.0) {
        clock->periodFrames = periodFrames;
        clock->periodNs = nominalPeriodNs(clock, periodFrames);
        clock->locked = false;
    }
    double margin = kMarginPeriods * nominalPeriodNs(clock, periodFrames);
    double target = double(heardAtNs) + margin;
    if (clock->locked) {
        followPhase(clock, target, margin);
    } else {
        startPhase(clock, target);
    }
    clock->periodStart = firstFrame;
    clock->deliveredEnd = firstFrame + (musicFrames > 0 ? musicFrames : 0);
    clock->awaitingPeriod = false;
}

int64_t audioClockRead(AudioClock* clock, int64_t nowNs) {
    if (clock->awaitingPeriod) return clock->lastReading;
    double sinceBoundary = double(nowNs) - clock->boundaryNs;
    double span = clock->nextBoundaryNs - clock->boundaryNs;
    double fraction = sinceBoundary / span;
    double framesIn = fraction * double(clock->periodFrames);
    double line = double(clock->periodStart) + framesIn;
    int64_t frame = int64_t(std::floor(line));
    if (frame > clock->deliveredEnd) frame = clock->deliveredEnd;
    if (frame < clock->lastReading) frame = clock->lastReading;
    clock->lastReading = frame;
    return frame;
}

int64_t monotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}
