// Keyframe history: undo and redo of every change to the keyframe list.
//
// The history watches the list instead of being told about each edit, so an
// operation written without it in mind is undoable too. It keeps the list as
// last seen; each observation diffs the list against it and stores only the
// changed run of records (or, for controller moves, the changed values), never
// a copy of the whole list. Observations group changes into steps:
//   - while an interface item is held (press to release) its changes are one step;
//   - a change with nothing held (a button, a key, a load) is a step by itself;
//   - the moves of one controller are one step until it rests for
//     kControllerRest seconds; each controller has its own, so two knobs
//     turned together undo separately (the one moved last first). Any other
//     change closes them first, and a controller move closes an open
//     interface step first, so steps never overlap in the same values.
// A step restores the selection with it: its selection before on undo, after
// on redo. A new change drops what could be redone. The oldest steps go when
// the history holds more than kHistoryBudget bytes.
//
// Recording starts with the first recordKeyframeFrame (the main loop calls it
// once per editor frame, after the interface frame), so what start-up loads is
// no step. Main thread only: controller values arrive through the mailbox
// (pending_values.h), which reports each one here as the main thread applies it.
// Nothing here fails; undo and redo return false when there is nothing to do.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr double kControllerRest = 0.5;          // seconds without a move that end a controller's step
constexpr size_t kHistoryBudget = 64u << 20;     // bytes held by undo and redo together

// Seconds on the steady clock that recordKeyframeFrame and the mailbox's arrival stamps share.
double keyframeClockSeconds();

// Once per frame: observes the list; `interfaceHeld` says an interface item is
// active (pressed and not yet released); `now` closes rested controller steps.
void recordKeyframeFrame(double now, bool interfaceHeld);
// Before anything else changes the list: files what changed since the last
// observation as a step of its own (or into the held item's step).
void settleKeyframeChanges();
// The mailbox stored `after` into value `index` of keyframe `keyframe`, which
// held `before`; `arrival` is when the controller's message came.
void recordControllerValue(int index, int32_t keyframe, float before, float after, double arrival);

bool undoKeyframeEdit();
bool redoKeyframeEdit();
bool canUndoKeyframeEdit();
bool canRedoKeyframeEdit();

// Bytes the stored steps hold (records, values and their bookkeeping).
size_t keyframeHistoryBytes();
// Forgets every step and stops recording until the next recordKeyframeFrame.
void resetKeyframeHistory();
