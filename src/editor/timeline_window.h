// "Timeline Window": playback position and commands, the selection and time
// of the current keyframe, adding and deleting keyframes, saving and loading
// "script.txt". Every widget is made anew each frame from the program's data.
// Main thread, inside an interface frame.
#pragma once

void drawTimelineWindow();
