// "Preview Window", "Keyframe Values Window" and "Current Values Window".
//
// The preview shows "renderTarget" at 1200 x 675 (upside down: the frame's
// bottom row is the texture's first); in a window too small for that, the
// whole frame scaled down with its aspect kept. The two value windows lay out 18
// vertical sliders each, values 0 to 8 on the first row and 9 to 17 on the
// second: the first edits the current keyframe, the second (green) shows the
// values interpolated at the current time and keeps no change.
// Main thread, inside an interface frame.
#pragma once

// False when "renderTarget" cannot be found; the message box has been shown.
bool drawPreviewWindow();
void drawKeyframeValuesWindow();
void drawCurrentValuesWindow();
