// The "Undo" and "Redo" buttons, drawn inside the Track Window; each is greyed
// when there is nothing to undo or redo. Main thread, inside an interface frame.
#pragma once

void drawUndoButtons();
