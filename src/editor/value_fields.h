// The exact values of the selected keyframes, with their names: one field a
// value, beside its name in the Track Window's legend.
//
// With one keyframe selected a field shows its value, with several their
// common value, or "differ" (greyed) when they differ; the tooltip names the
// value and gives the lowest and the highest. A number typed and entered
// (Return, or the field left) sets that value of every selected keyframe
// (value_commands.h: one undo step, kept within 0..1); text that is no
// number changes nothing and is said in the top row. The four specified
// windows, their sliders and the MIDI controllers are untouched: they keep
// acting on the selected keyframe alone.
// Main thread, inside the Track Window.
#pragma once

// The room a field takes on the legend's line.
float valueFieldWidth();
// The field of value `value` (0..17) at the cursor.
void drawValueField(int value);
