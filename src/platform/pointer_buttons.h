// The pointer's buttons as the last drained window events left them.
//
// The interface's own button state is only refreshed when its next frame
// starts; the frame renderer runs before that and needs to know at once
// whether a drag has ended. Main thread, after the window exists; false
// before that.
#pragma once

// True while the left (dragging) button is held.
bool pointerLeftButtonHeld();
