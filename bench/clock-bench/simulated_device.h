// Callback devices simulated in virtual time, driving the real music clock
// (platform/audio_clock.h) the way the output layer does, with the position
// actually heard known exactly at every instant. clock-bench prints what they
// measure; the clock's tests assert bounds on the same figures.
//
// A device plays periods of kSimulatedPeriodFrames frames from its own
// crystal, at its own rate; it asks for each period one period before that
// period starts being heard, and the callback reports "heard at" as the time
// of the call plus that lead, as the output layer does for a sound server. A
// late callback changes only the report, not when the device plays; a stall
// is an underrun: the period asked for late is heard that much later, and so
// is every one after it. The clock is read every millisecond, on a grid that
// does not line up with the callbacks, and so is the usual naive reading: the
// position at the last callback plus the time since it. After the steady
// stretch the stream is moved six times while playing (the output layer's
// reset on a seek), each read 50, 100 and 200 ms later. Pure computation;
// any thread.
#pragma once
#include <string>

struct DeviceModel {
    const char* name;
    double rateFactor;  // the device's real rate over the nominal 44,100 frames a second
    double jitterMs;    // each callback comes up to this much early or late, at random
    double stallMs;     // one callback this late, and the device under-runs by as much; 0 for none
};

struct ErrorFigures {
    double maxErrorMs;    // largest |reading - heard| over the steady stretch
    double meanErrorMs;   // mean of the same
    double maxAheadMs;    // largest reading - heard (the reading ahead of the sound)
    long backwardSteps;   // readings below the one before, seeks apart
    // Largest |speed of the readings / speed of the sound - 1| between
    // consecutive reads, from the end of the warm-up on, outside the 200 ms
    // after each seek and from a stall's start to 200 ms after it ends.
    double maxRateError;
};

struct DeviceFigures {
    ErrorFigures clock, naive;
    double seekErrorMs[3];  // largest |reading - heard| 50, 100 and 200 ms after a seek
    double relockMs;        // after the stall: until the error stays under 1 ms; -1 without a stall
    bool relocked;          // false: the error never stayed under 1 ms, relockMs is the time left
    double recoveryMs;      // after the stall: until the error stays within 1 ms of its mean before it
};

extern const int kSimulatedPeriodFrames;
extern const double kSeekSampleMs[3];

DeviceFigures simulateDevice(const DeviceModel& model, unsigned seed);
