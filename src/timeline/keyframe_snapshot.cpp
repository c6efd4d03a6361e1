#include "timeline/keyframe_snapshot.h"

#include <cstring>

void KeyframeSnapshot::take(const std::vector<Keyframe>& keys) {
    keys_ = keys;
    held_ = true;
}

void KeyframeSnapshot::forget() {
    keys_.clear();
    keys_.shrink_to_fit();
    held_ = false;
}

bool KeyframeSnapshot::matches(const std::vector<Keyframe>& keys) const {
    if (!held_ || keys.size() != keys_.size()) return false;
    return keys.empty() || std::memcmp(keys.data(), keys_.data(), keys.size() * sizeof(Keyframe)) == 0;
}
