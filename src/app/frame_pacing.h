// How long the main loop rests after a pass that presented nothing.
//
// With no vertical sync (a virtual display, many remote set-ups) the swap
// does not wait, so a loop that finds nothing new to draw would spin. After
// such a pass the loop waits for input or for the next frame time through
// the platform layer's wait: at most the display's refresh rate (60 frames a
// second where the display does not say), and once nothing has been new for
// kSettledSeconds, ten looks a second. Input ends the wait at once; what
// changes without input (a MIDI controller, a saved shader, the waveform
// being read) is seen at the next look. A pass that presented something
// does not rest: playing and dragging run as fast as frames are drawn.
// Main thread.
#pragma once

// Frames a second the resting loop looks again at most, where the display does not say.
constexpr int kUnknownRefreshRate = 60;
// After this long with nothing new the loop looks again only every kSettledLookSeconds.
constexpr double kSettledSeconds = 0.25;
constexpr double kSettledLookSeconds = 0.1;

// The wait after an idle pass of `passSeconds` on a display of `refreshRate`
// frames a second (0: unknown), `idleSeconds` after the last pass that
// presented something: the rest of one frame time, never negative.
double restSeconds(double passSeconds, int refreshRate, double idleSeconds);

// Marks the start of a pass of the main loop.
void beginPacedPass();
// Marks its end: after a pass that presented nothing, waits for input or the
// next frame time.
void endPacedPass(bool presented);
