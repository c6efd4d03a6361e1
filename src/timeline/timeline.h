// TimeLine: the keyframe list, the selection and the editing operations.
//
// Owns the one global list `timeLine.keyframes` (contiguous, growable, in the
// order it was built or read) and the selection index `currentKeyframe`, which
// nothing keeps inside the list. Every operation accepts any selection and any
// list length, the empty list included: a request that does not fit changes
// nothing and reports nothing.
//
// Thread: the main thread, with one exception. setCurrentValue may also be
// called from another thread (the MIDI callback). There it does constant work
// and takes no lock: the write is parked in a mailbox (pending_values.h) and
// applied by the main thread at the start of the next frame, or earlier, just
// before any operation that changes the list or the selection. A write thus
// lands in the keyframe current when it is applied, or nowhere when there is
// none (as for messages that arrive before the list is filled), and never in
// memory the list has moved or freed.
#pragma once
#include <cstdint>
#include <vector>

#include "timeline/keyframe.h"

class TimeLine {
public:
    TimeLine();
    virtual ~TimeLine();

    // Inserts a keyframe between `index` and the next one, at their mean time
    // with their mean values; the last index inserts between the last two.
    // False (and no change) with fewer than two keyframes or an index outside.
    bool addKeyframe(int32_t index);

    std::vector<Keyframe> keyframes;
};

extern TimeLine timeLine;
extern int32_t currentKeyframe;  // selected keyframe; may lie outside the list

// Removes the current keyframe unless it is the first or the last.
void deleteKeyframe();
// Selection one down (never below 0) or one up (never past the last; -1 on an empty list).
void selectPreviousKeyframe();
void selectNextKeyframe();
// Selects `index` as it is (the editor's index slider keeps it within the list).
void selectKeyframe(int32_t index);
// The current keyframe's time, or -1 when there is none.
float currentKeyframeTime();
// Value `index` (0..17) of the current keyframe, or -1 when there is none.
float currentValue(int index);
// Stores value `index` (0..17) of the current keyframe when there is one.
// Safe from any thread; see the header comment.
void setCurrentValue(int index, float value);
// Moves an interior current keyframe to `time`, kept 0.01 s inside its neighbours.
void setKeyframeTime(float time);
// Selects a keyframe at `time`: the nearest one within 0.01 s when there is
// one; otherwise a new keyframe there, in time order, whose 18 values are the
// track's interpolated values at that time (so the curve barely moves).
// Returns the selected index.
int32_t insertKeyframeAt(float time);
// Appends the two start-up keyframes: 0 and `musicLength`, all values 0.5.
void appendDefaultKeyframes(float musicLength);

// The value a keyframe gets when it has nothing better.
constexpr float kDefaultValue = 0.5f;
