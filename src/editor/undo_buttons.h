// The "Undo" and "Redo" buttons of the keyframe history, for the Track Window;
// each is greyed when there is nothing to undo or redo, and a click takes one
// step. Also the once-a-frame observation that feeds the history: it tells the
// history whether an interface item is held, so that one press-to-release of
// any widget is one step. Main thread, inside (buttons) or after (observation)
// an interface frame.
#pragma once

void drawUndoButtons();
// Called by the main loop after each editor frame; does nothing in player mode.
void watchKeyframeEdits();
