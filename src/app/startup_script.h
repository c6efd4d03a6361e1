// The script read at start-up, and the word said when the editor's is damaged.
//
// loadStartupScript reads "script.txt" in player mode and "script.autosave.txt"
// in editor mode over the default keyframes already in the list; a missing
// file keeps them silently. An autosave that exists but cannot be read, or
// holds no keyframe, is named on standard error once, with why: the editor
// then starts from what the list holds, and the exit autosave keeps the old
// file as "script.autosave.txt.bak". Main thread.
#pragma once

void loadStartupScript(bool editorMode);
