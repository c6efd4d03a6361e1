// "Quality" and the frame readout, on the Track Window's top row.
//
// Three choices for the preview: "Auto" (the default: drafts while the music
// plays or an item is dragged, when full frames are slow), "Full" (always the
// whole cloud, to judge the exact look) and "Draft" (always a draft, also
// paused); beside them how fast the editor draws: frames per second, the
// last frame's milliseconds, and whether it was full, a draft (its share) or
// reused (frame_readout.h). The group sits at the right end of the row; on a
// short row the readout gives way first, and the choices follow what is
// there, so the row stays one row and what lies below keeps its place.
//
// The choice is kept in "imgui.ini" under [Editor][Preview] as
// "Quality=Auto|Full|Draft": registerQualitySetting adds that entry to the
// interface's settings file, once, after the context is made and before its
// first frame; an unknown word leaves Auto. Main thread, with the interface
// context current (drawQualityControl inside the Track Window).
#pragma once
#include "scene/frame_reuse.h"

void drawQualityControl();
// The preview's quality as chosen (Auto until then).
FrameQuality chosenQuality();
void registerQualitySetting();

// The word kept in the settings file, and back (false for an unknown word).
const char* qualityName(FrameQuality quality);
bool qualityFromName(const char* name, FrameQuality* quality);
