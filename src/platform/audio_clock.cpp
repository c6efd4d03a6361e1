#include "platform/audio_clock.h"

#include <cmath>
#include <ctime>

namespace {

// Loop bandwidth: wide just after the loop locks, so that it learns the
// output's real pace (a timer-driven output can be a percent off) within
// about a second, then narrowing over that second to a width at which a
// callback woken a millisecond late moves the line by a few hundredths of that.
const double kStartBandwidthHz = 2.0;
const double kSteadyBandwidthHz = 0.2;
const double kNarrowingSeconds = 1.0;
// A report further than this many periods from where the loop expects it
// (the output stalled, or ran a burst) restarts the phase.
const double kRelockPeriods = 2.0;
// The learned period stays within these factors of the nominal one.
const double kPeriodFloor = 0.8;
const double kPeriodCeiling = 1.25;

double nominalPeriodNs(const AudioClock* clock, int64_t periodFrames) {
    double frames = double(periodFrames);
    double seconds = frames / clock->framesPerSecond;
    return seconds * 1e9;
}

void startPhase(AudioClock* clock, int64_t heardAtNs) {
    clock->boundaryNs = double(heardAtNs);
    clock->nextBoundaryNs = clock->boundaryNs + clock->periodNs;
    clock->locked = true;
    clock->periodsSinceLock = 0;
}

double bandwidthHz(const AudioClock* clock, double nominalNs) {
    double lockedSeconds = double(clock->periodsSinceLock) * nominalNs * 1e-9;
    double fraction = std::fmin(lockedSeconds / kNarrowingSeconds, 1.0);
    double narrowing = (kSteadyBandwidthHz - kStartBandwidthHz) * fraction;
    return kStartBandwidthHz + narrowing;
}

// Second-order loop: the phase error moves the next boundary by b * error
// and the period by c * error (critically damped for the bandwidth above).
void followPhase(AudioClock* clock, int64_t heardAtNs) {
    double nominal = nominalPeriodNs(clock, clock->periodFrames);
    clock->periodsSinceLock = clock->periodsSinceLock + 1;
    double omegaPerPeriod = 2.0 * M_PI * bandwidthHz(clock, nominal) * (nominal * 1e-9);
    double b = std::sqrt(2.0) * omegaPerPeriod;
    double c = omegaPerPeriod * omegaPerPeriod;
    double error = double(heardAtNs) - clock->nextBoundaryNs;
    if (std::fabs(error) > kRelockPeriods * clock->periodNs) {
        startPhase(clock, heardAtNs);
        return;
    }
    clock->boundaryNs = clock->nextBoundaryNs;
    double step = b * error;
    clock->nextBoundaryNs = clock->nextBoundaryNs + step;
    clock->nextBoundaryNs = clock->nextBoundaryNs + clock->periodNs;
    double correction = c * error;
    clock->periodNs = clock->periodNs + correction;
    clock->periodNs = std::fmin(std::fmax(clock->periodNs, kPeriodFloor * nominal), kPeriodCeiling * nominal);
    if (clock->nextBoundaryNs <= clock->boundaryNs) startPhase(clock, heardAtNs);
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
    if (clock->locked) {
        followPhase(clock, heardAtNs);
    } else {
        startPhase(clock, heardAtNs);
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
