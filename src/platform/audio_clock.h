// The position being heard, estimated from the output's requests for data.
//
// An output (a sound device's callback, or the silent output) takes the music
// in periods of a fixed number of frames, and reports each period with the
// monotonic time at which its first frame starts being heard. A delay-locked
// loop filters those times into evenly spaced period boundaries whose spacing
// follows the output's real rate, so the position read between two reports
// lies on a straight line instead of jumping by a period at each report. The
// loop narrows as it follows, so that an output whose requests wander by a few
// milliseconds (a late callback, a timer that slips) leaves the line straight
// over many seconds, and the line runs a fifth of a period behind the
// reported times, so that a request that comes that much late does not leave
// the reading waiting at the end of the data. A run of reports far off the
// line (the output stalled, or jumped, and keeps its new phase) restarts the
// phase; a lone one, or a burst of early requests, is left out. Readings
// never pass the end of the data delivered, never go backwards until the next
// reset, and stand at the reset frame until the first period after it starts
// being heard.
//
// A plain record with no locking: the music layer calls these under its lock
// (reports from the audio thread, reads and resets from the main thread).
#pragma once
#include <cstdint>

struct AudioClock {
    double framesPerSecond;
    bool locked;             // the loop has a phase (a period was reported since the last restart)
    bool awaitingPeriod;     // reset since the last report: readings stand at lastReading
    double boundaryNs;       // filtered time at which the current period began to be heard
    double nextBoundaryNs;   // filtered time of the next boundary
    double periodNs;         // filtered length of one period; 0 until the first report
    int64_t periodFrames;    // frames in one period
    int64_t periodsSinceLock;  // the loop narrows its bandwidth as these grow
    int lateReports;           // reports in a row far later than the loop expected them
    int earlyReports;          // reports in a row far earlier than the loop expected them
    int64_t periodStart;     // stream frame heard at boundaryNs
    int64_t deliveredEnd;    // stream frame after the last music frame delivered
    int64_t lastReading;     // the floor of every reading until the next reset
};

void initAudioClock(AudioClock* clock, double framesPerSecond);
// Stands at `frame` until the next period is heard. `relock` forgets the
// phase (the output stopped and restarts at an unknown time) but keeps the
// learned period length.
void resetAudioClock(AudioClock* clock, int64_t frame, bool relock);
// One period of `periodFrames` frames whose first frame is heard at
// `heardAtNs`; it carries `musicFrames` frames of the stream starting at
// `firstFrame` (fewer than the period at the end of the music).
void audioClockPeriod(AudioClock* clock, int64_t heardAtNs, int64_t periodFrames, int64_t firstFrame,
                      int64_t musicFrames);
// The stream frame being heard at `nowNs`.
int64_t audioClockRead(AudioClock* clock, int64_t nowNs);

// The monotonic system clock in nanoseconds.
int64_t monotonicNanoseconds();
