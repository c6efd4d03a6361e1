// Where the Track Window draws the handles on its curves, and which one the
// pointer is on.
//
// A handle stands at a keyframe's time and at its value on a curve's value
// axis, one for every keyframe on every curve shown. Keyframes that fall in
// one bucket of pixel columns merge on each curve, as markers merge in a
// column: into one handle where their values lie within kHandleMerge pixels
// of each other, else into a bar from the highest value to the lowest. The
// buckets are kHandleMerge pixels wide, and twice as wide as often as it
// takes to keep the marks within the number asked for, so that 10,000 or
// 100,000 keyframes draw a bounded number of vertices. A press goes to the
// keyframe value nearest the pointer, merged or not, within reach.
// Positions are pixels from the track's left edge (x) and on the axis's
// scale (y). Linear in the list; pure, any thread.
#pragma once
#include <cstdint>
#include <vector>

#include "editor/track_view.h"
#include "editor/value_axis.h"
#include "timeline/keyframe.h"

constexpr int kHandleMerge = 5;    // pixels
constexpr float kHandleHalf = 3.5f;  // half a handle's width, pixels

struct HandleMark {
    float x = 0;            // a keyframe's own place, or the mean of those merged
    float top = 0, bottom = 0;  // y of the highest and the lowest value merged (equal for a handle)
    int32_t keyframe = -1;  // the keyframe, or -1 where several merged
    uint8_t curve = 0;
    bool selected = false;  // holds a selected keyframe
};

// The bucket width (kHandleMerge doubled as often as needed) at which the
// keyframes in view give at most `most` marks on `curves` curves.
int handleBucket(const std::vector<Keyframe>& keys, const TrackView& view, double width, int curves, int most);
// The marks of the keyframes within the track's width (and a handle's
// half beyond each edge) on the curves `shown`, bucket by bucket, curve by
// curve; `selected` has a flag per keyframe (a shorter vector leaves the rest
// unselected). `out` is refilled.
void layoutHandles(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& selected,
                   const TrackView& view, double width, const ValueAxis& axis, const bool shown[kValueCount],
                   int bucket, std::vector<HandleMark>* out);

struct HandleHit {
    int32_t keyframe = -1;
    int curve = -1;
    bool found() const { return keyframe >= 0; }
};
// The keyframe value on a curve `shown` nearest the pointer at (x, y),
// within `reach` pixels up or down and within the larger of `reach` and a
// bucket aside; of several equally near, the last in the list (drawn on top).
HandleHit handleAt(const std::vector<Keyframe>& keys, const TrackView& view, const ValueAxis& axis,
                   const bool shown[kValueCount], int bucket, double x, double y, double reach);
