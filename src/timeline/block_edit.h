// Edits of a block of keyframes: the selected ones moved together, deleted,
// copied and pasted.
//
// Rules shared with the single-keyframe edits: the first and the last
// keyframe of the list never move and are never deleted (they bound the
// piece), and no edit brings a keyframe within kNeighbourGap of a neighbour
// it did not already sit that close to. A block move shifts every movable
// selected keyframe by one amount; each run of selected neighbours keeps its
// inner spacing and stops where its first or last member would come within
// the gap of the unselected keyframe beside it. With a grid the keyframe being
// dragged lands on a division: the one nearest the asked time among those the
// block can reach, and none when it can reach none.
//
// A clip is a list of keyframes whose times are relative to its first, in
// time order. A paste at time `at` puts each clip keyframe at at + its time:
// within the gap of a keyframe of the list it replaces that keyframe's values
// (its time stays), otherwise it is inserted in time order; a paste any of
// whose keyframes would lie outside the list's first .. last span (beyond the
// gap) is refused whole. Work is linear in the list and the clip.
//
// Pure functions of the list passed in (the caller applies the controllers'
// parked values first). Failures: -1 with the reason in `why`, list untouched.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "timeline/keyframe.h"
#include "timeline/snap.h"

constexpr float kNeighbourGap = 0.01f;

// Shifts the movable selected keyframes can take: lowest <= 0 <= highest.
struct ShiftRange {
    double lowest = 0, highest = 0;
};
ShiftRange blockShiftRange(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags);
// The shift that takes the keyframe being dragged, now at `from`, towards
// `asked`, within the range; with `divisions` (null: free) onto a division.
// `from` is where the drag has brought it, so a drag that holds a fixed
// keyframe still moves the rest by the pointer's way.
double blockShift(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags, double from,
                  double asked, const SnapDivisions* divisions);
// Moves every movable selected keyframe by `shift`, kept within the range.
void shiftBlock(std::vector<Keyframe>* keys, const std::vector<unsigned char>& flags, double shift);

// Removes the selected keyframes but the first and the last. Returns the index
// that then names the keyframe after the first one removed (as Delete
// Keyframe leaves the selection), or -1 when none was removed.
int32_t deleteBlock(std::vector<Keyframe>* keys, const std::vector<unsigned char>& flags);

// The selected keyframes in list order, times relative to the first of them.
std::vector<Keyframe> copyBlock(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags);
// Any keyframes as a clip: in time order, relative to the earliest; of two
// closer than the gap the later one is kept.
void makeClip(std::vector<Keyframe>* keys);
// Pastes `clip` at `at`; `pasted` gets one flag per keyframe of the new list,
// set for the pasted ones.
int pasteBlock(std::vector<Keyframe>* keys, const std::vector<Keyframe>& clip, double at,
               std::vector<unsigned char>* pasted, std::string* why);
