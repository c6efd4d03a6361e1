// "Quality", at the right end of the Track Window's status line.
//
// Three choices for the preview: "Auto" (the default: drafts while the music
// plays or an item is dragged, when full frames are slow), "Full" (always the
// whole cloud, to judge the exact look) and "Draft" (always a draft, also
// paused). How fast the editor draws is told by the frame readout
// (frame_readout.h) on the Track Window's status line.
//
// The choice is kept in "imgui.ini" under [Editor][Preview] as
// "Quality=Auto|Full|Draft": registerQualitySetting adds that entry to the
// interface's settings file, once, after the context is made and before its
// first frame; an unknown word leaves Auto. Main thread, with the interface
// context current (drawQualityControl inside the Track Window).
#pragma once
#include "scene/frame_reuse.h"

// The choices on the current line, `qualityControlWidth()` pixels wide.
void drawQualityControl();
float qualityControlWidth();
// The preview's quality as chosen (Auto until then).
FrameQuality chosenQuality();
void registerQualitySetting();

// The word kept in the settings file, and back (false for an unknown word).
const char* qualityName(FrameQuality quality);
bool qualityFromName(const char* name, FrameQuality* quality);
