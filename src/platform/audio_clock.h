// The position being heard, estimated from the output's reports of its periods.
//
// An output (a sound device's callback, or the silent output) takes the music
// in periods of a fixed number of frames, and reports each period with the
// monotonic time at which its first frame starts being heard. A second-order
// delay-locked loop, after "Using a DLL to filter time" (2005), filters those
// times into period starts spaced at the output's real pace (its gains those
// of a least-squares line while it acquires, then a steady 0.1 Hz), and the
// reading runs through each period at that pace: it moves smoothly instead of
// by a period at each report, and a report that comes late or early by the
// output's jitter moves the line only a little. Where the loop moves its
// phase, the reading catches up at most 0.3 % faster or slower than the pace.
//
// There is no fixed margin. The clock learns how late reports come against
// the loop (their mean lateness: 0 on a steady output, about a quarter of the
// jitter on a jittery one). A report later than eight times that, and by more
// than two frames, is believed at once: the output asked too late and fell
// silent at the end of the data it had, or restarted later, so that period
// starts where reported and the loop goes on from there. If the next report
// is back on the phase from before, the late one was a lone late request and
// is undone. A report as far early (a sound server asking in a burst) is left
// out unless four come in a row.
//
// Readings never pass the end of the data delivered (a device falls silent
// there), except on an output that keeps its own pace whatever its thread
// does (the silent output): there they go on along the line, up to the end of
// the music. They never go backwards until the next reset, and stand at the
// reset frame until the first period reported after it starts being heard.
//
// A plain record with no locking: the music layer calls these under its lock
// (reports from the audio thread, reads and resets from the main thread).
#pragma once
#include <cstdint>

// A period reported: when it starts being heard and how long it lasts, at the
// loop's pace, and the stream frames it carries.
struct HeardPeriod {
    double startNs;
    double lengthNs;
    int64_t firstFrame;
    int64_t musicFrames;  // fewer than a period at the end of the music
};

enum { kHeardPeriodCapacity = 16 };

struct AudioClock {
    double framesPerSecond;
    bool keepsPace;  // the output plays on by its own clock whether or not its data came in time
    // The loop.
    bool locked;              // it has a phase (a period was reported since the last restart)
    double startNs;           // filtered start of the latest period reported
    double nextStartNs;       // where the loop expects the next one
    double periodNs;          // filtered length of one period; 0 until the first report
    int64_t periodFrames;     // frames in one period
    int64_t periodsSinceLock; // reports filtered since it locked: its gains narrow as these grow
    double latenessNs;        // mean lateness of the reports against the loop (early ones as 0)
    int earlyReports;         // reports in a row far earlier than the loop expected
    bool lateBelieved;        // the latest report was believed late and may yet be undone
    double phaseBeforeLateNs; // then: the start expected next had it not been believed
    // Periods reported whose sound may still be heard, oldest first, as the
    // reading runs through them.
    HeardPeriod periods[kHeardPeriodCapacity];
    int periodCount;
    double readingEndNs;    // where the newest of them ends
    bool readingJoinsLoop;  // the next starts where the loop has it (after a jump or a reset)
    bool awaitingPeriod;  // reset since the last report: readings stand at lastReading
    double lastReading;   // the floor of every reading until the next reset
};

void initAudioClock(AudioClock* clock, double framesPerSecond);
// Whether the output keeps its own pace (the silent output); kept through resets.
void setAudioClockKeepsPace(AudioClock* clock, bool keepsPace);
// Stands at `frame` until the next period is heard. `relock` forgets the
// phase (the output stopped and restarts at an unknown time) but keeps the
// learned period length.
void resetAudioClock(AudioClock* clock, int64_t frame, bool relock);
// One period of `periodFrames` frames whose first frame is heard at
// `heardAtNs`; it carries `musicFrames` frames of the stream starting at
// `firstFrame` (fewer than the period at the end of the music).
void audioClockPeriod(AudioClock* clock, int64_t heardAtNs, int64_t periodFrames, int64_t firstFrame,
                      int64_t musicFrames);
// The stream position being heard at `nowNs`, in frames and fractions of one.
double audioClockRead(AudioClock* clock, int64_t nowNs);

// The monotonic system clock in nanoseconds.
int64_t monotonicNanoseconds();
