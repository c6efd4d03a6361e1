// "Fit to music": the piece's last keyframe moved to the music's end, for a
// piece whose keyframes were made for other music (a copy of the demo on a
// shorter track) or whose music changed length.
//
// The last keyframe of the list goes to the music's length in 32 bits (where
// start-up puts the default last keyframe) and keeps its values. Keyframes
// between the first and the last that would not then lie at least
// kNeighbourGap before it are "beyond" the music: applying removes them, so
// the list keeps its order and its gaps. The first keyframe stays; a plan
// whose first keyframe is not that far before the end is not possible. The
// editor asks before removing any (with their count) and applies the plan
// in one go, so the keyframe history files it as one step.
//
// Pure: the list is passed in. Any thread, one caller at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "timeline/keyframe.h"

struct FitPlan {
    bool possible = false;
    const char* why = "";  // when not possible
    float end = 0;         // the last keyframe's new time
    size_t beyond = 0;     // interior keyframes applying removes
    bool changes = false;  // applying changes the list
};

FitPlan planFitToMusic(const std::vector<Keyframe>& keys, double musicLength);
// Applies a possible plan made for this list. Returns the index that names
// the keyframe `current` named, or the last keyframe when that one was removed.
int32_t fitToMusic(std::vector<Keyframe>* keys, const FitPlan& plan, int32_t current);
