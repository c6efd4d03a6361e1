#include "platform/audio_clock.h"

#include <cmath>
#include <ctime>

namespace {

// The loop's gains. While it acquires, those of a least-squares line through
// the reports since it locked: the pace and phase as exact as the reports
// allow, as soon as they allow. Once those gains fall to the steady
// bandwidth's, it stays there: a callback's jitter then moves the line by a
// fraction of a millisecond, while a drifting output is still followed.
const double kSteadyBandwidthHz = 0.1;
// The reading's speed stays within this fraction of the loop's pace: where
// the loop moves its phase by more than that allows in one period, the
// reading catches up over the periods that follow, so no correction shows as
// a speed-up or a jump.
const double kMostSpeedCorrection = 0.003;
// How late reports come against the loop is a running mean over about this
// many reports (early ones count as 0), each counted up to this many times
// the mean, so that one stall moves it little.
const double kLatenessReports = 64.0;
const double kLatenessClip = 4.0;
// A report further than this many times the mean lateness from where the
// loop expects it is no jitter: a late one is believed, an early one left
// out. For reports spread evenly within J either way the mean lateness is
// J / 4, so this passes every one of them with room to spare (the mean of a
// few seconds of them wanders); early bursts count for nothing, so they never
// widen it.
const double kJitterBand = 8.0;
// Below this a report's distance is under what a reading in whole frames shows.
const double kLeastBandFrames = 2.0;
// A burst of early requests is left out; this many in a row move the phase.
const int kEarlyReportsToMove = 4;
// The learned period stays within these factors of the nominal one.
const double kPeriodFloor = 0.8;
const double kPeriodCeiling = 1.25;

double nominalPeriodNs(const AudioClock* clock, int64_t periodFrames) {
    double seconds = double(periodFrames) / clock->framesPerSecond;
    return seconds * 1e9;
}

// The loop's phase taken from a report; the learned pace stays. The reading
// jumps with it.
void movePhase(AudioClock* clock, double heardNs) {
    clock->readingJoinsLoop = true;
    clock->startNs = heardNs;
    clock->nextStartNs = heardNs + clock->periodNs;
    clock->locked = true;
    clock->earlyReports = 0;
}

// A fresh start: the phase from this report, the gains those of acquiring again.
void lockPhase(AudioClock* clock, double heardNs) {
    movePhase(clock, heardNs);
    clock->periodsSinceLock = 0;
    clock->lateBelieved = false;
}

// The loop's step for a report `errorNs` after where it expected it, as in
// the published loop: the next start moves by b * error on top of one
// period, the period by c * error.
void filterReport(AudioClock* clock, double errorNs) {
    double nominal = nominalPeriodNs(clock, clock->periodFrames);
    double omega = 2.0 * M_PI * kSteadyBandwidthHz * (nominal * 1e-9);
    double b = std::sqrt(2.0) * omega;  // damping 0.7
    double c = omega * omega;
    // The least-squares gains for the k-th report on the line (k = 2 for the
    // first one filtered), while they are the larger.
    double k = double(clock->periodsSinceLock + 2);
    double phaseGain = 2.0 * (2.0 * k - 1.0) / (k * (k + 1.0));
    double paceGain = 6.0 / (k * (k + 1.0));
    if (phaseGain + paceGain > b) {
        b = phaseGain + paceGain;
        c = paceGain;
    }
    clock->startNs = clock->nextStartNs;
    clock->nextStartNs = clock->nextStartNs + b * errorNs + clock->periodNs;
    clock->periodNs = clock->periodNs + c * errorNs;
    clock->periodNs = std::fmin(std::fmax(clock->periodNs, kPeriodFloor * nominal), kPeriodCeiling * nominal);
    clock->periodsSinceLock = clock->periodsSinceLock + 1;
    clock->earlyReports = 0;
}

// The loop runs on at its pace past a report it leaves out.
void skipReport(AudioClock* clock) {
    clock->startNs = clock->nextStartNs;
    clock->nextStartNs = clock->nextStartNs + clock->periodNs;
}

double leastBandNs(const AudioClock* clock) { return kLeastBandFrames / clock->framesPerSecond * 1e9; }

double jitterBandNs(const AudioClock* clock) {
    return std::fmax(kJitterBand * clock->latenessNs, leastBandNs(clock));
}

void learnLateness(AudioClock* clock, double errorNs) {
    double clip = std::fmax(kLatenessClip * clock->latenessNs, leastBandNs(clock));
    double lateness = std::fmin(std::fmax(errorNs, 0.0), clip);
    clock->latenessNs = clock->latenessNs + (lateness - clock->latenessNs) / kLatenessReports;
}

// After a late report was believed, the next one tells whether the output
// really moved: back on the phase from before, the late one was a lone late
// request while the device played on, and its period starts where expected.
void undoLoneLateReport(AudioClock* clock, double heardNs, double believedNs) {
    if (!clock->lateBelieved) return;
    clock->lateBelieved = false;
    double expected = clock->phaseBeforeLateNs;
    if (std::fabs(heardNs - expected) > believedNs) return;
    clock->nextStartNs = expected;
    if (clock->periodCount == 0) return;  // a reset came between: that period is gone
    HeardPeriod* late = &clock->periods[clock->periodCount - 1];
    late->startNs = expected - clock->periodNs;
    late->lengthNs = clock->periodNs;
    clock->readingEndNs = expected;
}

void followReport(AudioClock* clock, double heardNs) {
    double band = jitterBandNs(clock);
    undoLoneLateReport(clock, heardNs, band);
    double errorNs = heardNs - clock->nextStartNs;
    learnLateness(clock, errorNs);
    if (errorNs > band) {
        double expectedNext = clock->nextStartNs + clock->periodNs;
        movePhase(clock, heardNs);
        clock->lateBelieved = true;
        clock->phaseBeforeLateNs = expectedNext;
        return;
    }
    if (errorNs < -band) {
        clock->earlyReports = clock->earlyReports + 1;
        if (clock->earlyReports >= kEarlyReportsToMove) {
            movePhase(clock, heardNs);
        } else {
            skipReport(clock);
        }
        return;
    }
    filterReport(clock, errorNs);
    // A loop driven this far off (a period at its floor and a huge early
    // error) starts again rather than run backwards.
    if (clock->nextStartNs <= clock->startNs) lockPhase(clock, heardNs);
}

// The period just reported as the reading runs through it: from where the
// reading's previous period ended towards where the loop expects the next,
// at the loop's pace corrected by at most kMostSpeedCorrection; or, after a
// jump of phase or a reset, exactly as the loop has it.
HeardPeriod readingPeriod(AudioClock* clock, int64_t firstFrame, int64_t musicFrames) {
    HeardPeriod period;
    period.firstFrame = firstFrame;
    period.musicFrames = musicFrames > 0 ? musicFrames : 0;
    if (clock->readingJoinsLoop) {
        period.startNs = clock->startNs;
        period.lengthNs = clock->nextStartNs - clock->startNs;
    } else {
        period.startNs = clock->readingEndNs;
        double shortest = clock->periodNs * (1.0 - kMostSpeedCorrection);
        double longest = clock->periodNs * (1.0 + kMostSpeedCorrection);
        period.lengthNs = std::fmin(std::fmax(clock->nextStartNs - period.startNs, shortest), longest);
    }
    clock->readingEndNs = period.startNs + period.lengthNs;
    clock->readingJoinsLoop = false;
    return period;
}

void keepPeriod(AudioClock* clock, const HeardPeriod& period) {
    if (clock->periodCount == kHeardPeriodCapacity) {
        for (int i = 1; i < kHeardPeriodCapacity; ++i) clock->periods[i - 1] = clock->periods[i];
        clock->periodCount = kHeardPeriodCapacity - 1;
    }
    clock->periods[clock->periodCount] = period;
    clock->periodCount = clock->periodCount + 1;
}

// The latest period that has started by `nowNs`, with the ones before it
// dropped (they are over); -1 when none has.
int playingPeriod(AudioClock* clock, double nowNs) {
    int playing = clock->periodCount - 1;
    while (playing >= 0 && clock->periods[playing].startNs > nowNs) playing = playing - 1;
    if (playing <= 0) return playing;
    for (int i = playing; i < clock->periodCount; ++i) clock->periods[i - playing] = clock->periods[i];
    clock->periodCount = clock->periodCount - playing;
    return 0;
}

}  // namespace

void initAudioClock(AudioClock* clock, double framesPerSecond) {
    *clock = AudioClock{};
    clock->framesPerSecond = framesPerSecond;
    clock->readingJoinsLoop = true;
    clock->awaitingPeriod = true;
}

void setAudioClockKeepsPace(AudioClock* clock, bool keepsPace) { clock->keepsPace = keepsPace; }

void resetAudioClock(AudioClock* clock, int64_t frame, bool relock) {
    if (relock) {
        clock->locked = false;
        clock->lateBelieved = false;
    }
    clock->periodCount = 0;
    clock->readingJoinsLoop = true;
    clock->awaitingPeriod = true;
    clock->lastReading = double(frame);
}

void audioClockPeriod(AudioClock* clock, int64_t heardAtNs, int64_t periodFrames, int64_t firstFrame,
                      int64_t musicFrames) {
    if (periodFrames <= 0) return;
    if (periodFrames != clock->periodFrames || clock->periodNs <= 0.0) {
        clock->periodFrames = periodFrames;
        clock->periodNs = nominalPeriodNs(clock, periodFrames);
        // Until it has seen the output, any report within half a period counts as jitter.
        clock->latenessNs = clock->periodNs / (2.0 * kJitterBand);
        clock->locked = false;
    }
    double heardNs = double(heardAtNs);
    if (clock->locked) {
        followReport(clock, heardNs);
    } else {
        lockPhase(clock, heardNs);
    }
    keepPeriod(clock, readingPeriod(clock, firstFrame, musicFrames));
    clock->awaitingPeriod = false;
}

double audioClockRead(AudioClock* clock, int64_t nowNs) {
    if (clock->awaitingPeriod) return clock->lastReading;
    double now = double(nowNs);
    int playing = playingPeriod(clock, now);
    if (playing < 0) return clock->lastReading;
    const HeardPeriod& period = clock->periods[playing];
    double into = (now - period.startNs) / period.lengthNs * double(clock->periodFrames);
    bool endOfMusic = period.musicFrames < clock->periodFrames;
    if (!clock->keepsPace || endOfMusic) into = std::fmin(into, double(period.musicFrames));
    double reading = double(period.firstFrame) + into;
    if (reading > clock->lastReading) clock->lastReading = reading;
    return clock->lastReading;
}

int64_t monotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}
