// The Track Window's top-row widgets for the editing session: "Reset Layout"
// (the five windows placed again as on a first run, for this window's size:
// window_placement.h) and the mark "* unsaved" while the keyframes differ
// from "script.txt" as last saved or loaded (script_commands.h, which also
// puts what each Save or Load did on the Track Window's status line). One
// call from the Track Window's top row, as a group of its own
// (track_top_row.h, placeInTopRow) whose width never changes. Main thread,
// inside the Track Window.
#pragma once

void drawSessionControls();
