// A copy of the keyframe list as it stood at one moment (a save, a load, an
// autosave), to tell afterwards whether the list still is what was written.
//
// matches compares record by record, bit for bit, so an edit undone back to
// what was saved matches again. Its cost is one pass over the list; the
// callers ask once a frame, as the undo history looks at the list once a
// frame. Plain value type; the thread that owns the list.
#pragma once
#include <vector>

#include "timeline/keyframe.h"

class KeyframeSnapshot {
public:
    void take(const std::vector<Keyframe>& keys);
    void forget();
    bool held() const { return held_; }
    // False when no snapshot is held.
    bool matches(const std::vector<Keyframe>& keys) const;

private:
    bool held_ = false;
    std::vector<Keyframe> keys_;
};
