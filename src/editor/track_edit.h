// Edits of the Track Window's selection: what its markers, its time field and
// its keys (Delete, the arrows, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V) do.
//
// Every edit first brings the selection in step with the list
// (followTrackSelection) and applies the controllers' parked values, then
// changes the list in one go, so the keyframe history files it as one step.
// currentKeyframe stays the last clicked (or the first pasted). Refusals are
// said in the Track Window's top row (sayInTrack) and change nothing.
// Main thread.
#pragma once
#include <cstddef>
#include <string>

#include "editor/track_state.h"
#include "platform/clipboard.h"

// Once a frame and before each edit: the selection follows changes made
// elsewhere (see keyframe_selection.h).
void followTrackSelection();
// Moves the selection so that the keyframe being dragged, which the move has
// brought to `from`, goes towards `asked`, on a snapping division when
// `snapped`; kept 0.01 s from unselected neighbours. Returns the shift made.
double moveSelection(double from, double asked, bool snapped);
// The current keyframe (with the rest of the selection) to `seconds`, free.
void moveCurrentKeyframeTo(double seconds);
void deleteSelection();
// One grid division (wholeBar: one bar; without a tempo, the ruler's small
// and large steps) earlier (-1) or later (+1), clamped as a drag.
void nudgeSelection(int direction, bool wholeBar);
void selectAllInTrack();
void copySelection();
void cutSelection();
// At the playhead, snapped unless `freeHand`: the clipboard's keyframes, or
// the last copy when the clipboard holds what it put there (exact times), is
// empty, or still holds what it held when it refused that copy. A text over
// kMostPastedBytes is refused by its length, unread.
void pasteAtPlayhead(bool freeHand);

// The most text a paste reads: about 50,000 keyframe lines.
constexpr size_t kMostPastedBytes = 8u << 20;
enum class PasteSource { Kept, Clipboard, TooLong };
// Where a paste takes its keyframes from, given what the clipboard offers
// (`offered`: its text, when not too long) and the last copy.
PasteSource pasteSource(const ClipboardOffer& offer, const std::string& offered, const TrackState& state);
// True while a text field (the tempo fields, a slider typed into) has the
// keyboard: the Track Window's keys then leave the keys to it.
bool textFieldHasKeyboard();
