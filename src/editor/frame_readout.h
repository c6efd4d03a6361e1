// The words of the editor's frame readout and of the preview's draft mark.
//
// Pure formatting of frame_reuse's report: no interface calls, any thread.
// Texts are cut to fit `size` (which must be at least 1).
#pragma once
#include <cstddef>

#include "scene/frame_reuse.h"

// A share of the cloud given in 64ths, as a reduced fraction: "1/16", "3/64", "1/2".
void formatShare(int steps, char* out, size_t size);

// The widest readout, for the room a line keeps for it so that what is beside it stays put.
constexpr const char* kWidestFrameReadout = "99.9 fps  9999 ms  draft 63/64";

// "9.8 fps  102 ms  draft 1/16", "0.9 fps  1105 ms  full", or for a reused
// frame "reused  23 ms" (nothing is drawn, so no rate); "" before a pass ended.
void formatFrameReadout(const FrameReport& report, char* out, size_t size);
