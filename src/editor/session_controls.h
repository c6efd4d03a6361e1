// The Track Window's top-row widgets for the editing session: "Reset Layout"
// (the five windows placed again as on a first run, for this window's size:
// window_placement.h), the mark "* unsaved" while the keyframes differ from
// "script.txt" as last saved or loaded, and the line the last Save or Load
// left (script_commands.h), in green when it worked and red when it did not.
// One call from the Track Window's top row, as a group of its own
// (track_top_row.h, placeInTopRow). Main
// thread, inside the Track Window.
#pragma once

void drawSessionControls();
