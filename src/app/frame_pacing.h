// How long the main loop rests after a pass that presented nothing.
//
// With no vertical sync (a virtual display, many remote set-ups) the swap
// does not wait, so a loop that finds nothing new to draw would spin. After
// such a pass the loop waits for input or for the next frame time, at most
// the display's refresh rate (60 frames a second where the display does not
// say), through the platform layer's wait. A pass that presented something
// does not rest: playing and dragging run as fast as frames are drawn.
// Main thread.
#pragma once

// Frames a second the resting loop looks again at most.
constexpr int kUnknownRefreshRate = 60;

// The wait after an idle pass of `passSeconds` on a display of `refreshRate`
// frames a second (0: unknown): the rest of one frame time, never negative.
double restSeconds(double passSeconds, int refreshRate);

// Marks the start of a pass of the main loop.
void beginPacedPass();
// After a pass that presented nothing: waits for input or the next frame time.
void restUntilNextFrame();
